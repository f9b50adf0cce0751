// Makes chosen system calls of this test process fail, to reach the paths
// that only a failing file system takes: while a FailingCalls object lives,
// ftruncate() and unlink() fail with its error.
#pragma once

namespace zolt::test {

class FailingCalls {
 public:
  explicit FailingCalls(int err);
  ~FailingCalls();
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;
};

}  // namespace zolt::test
