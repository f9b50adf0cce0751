// Makes chosen system calls of this test process fail, to reach the paths
// that only a failing file system takes: while a FailingCalls object lives,
// the chosen calls fail with its error.
#pragma once

namespace zolt::test {

class FailingCalls {
 public:
  enum Calls { undo = 1, fstat = 2 };  // undo: ftruncate() and unlink()
  explicit FailingCalls(int err, int calls = undo);
  ~FailingCalls();
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;
};

}  // namespace zolt::test
