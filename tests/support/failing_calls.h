// SPDX-License-Identifier: MIT
// Makes chosen system calls of this test process fail, to reach the paths
// that only a failing file system takes: while a FailingCalls object lives,
// the chosen calls fail with its error.
#pragma once

namespace zolt::test {

class FailingCalls {
 public:
  // undo: ftruncate() and unlink(); unnamed_files: open() with O_TMPFILE,
  // as on a file system without them; close: close() reports the error (and
  // leaves the descriptor open); read_only_flock: flock() on a descriptor
  // not open for writing, as NFS emulates flock with write locks;
  // signal_at_flock: not a failure, flock() first sends the process the
  // signal numbered `err`, as if it came just then.
  enum Calls {
    undo = 1,
    fstat = 2,
    unnamed_files = 4,
    close = 8,
    read_only_flock = 16,
    signal_at_flock = 32
  };
  explicit FailingCalls(int err, int calls = undo);
  ~FailingCalls();
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;

 private:
  int error_before_;
  int calls_before_;
};

}  // namespace zolt::test
