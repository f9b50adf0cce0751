// SPDX-License-Identifier: MIT
// The commits of the files of a batch, in instance order whatever order
// they are done in: the files committed are always a prefix of the batch, so
// that a failure leaves every file after the first one not done as it was;
// and the batches of a run, which keep that prefix across a disk that fills.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace zolt::tool {

class InOrderCommits {
 public:
  // `count` files, committed by `commit(t)` for t from 0.
  InOrderCommits(std::size_t count, std::function<void(std::size_t)> commit);

  // File t is done: commits it once every file before it is, and then those
  // after it that were waiting for it. From any thread. A commit that
  // throws stops the commits there: the files after it stay not committed.
  void done(std::size_t t);

  // Files 0 ... committed() - 1 are committed.
  std::size_t committed() const;

 private:
  std::function<void(std::size_t)> commit_;
  mutable std::mutex mutex_;
  std::vector<bool> done_;
  std::size_t committed_ = 0;
  bool failed_ = false;
};

// How a batch of files ended: its first `done` files are committed (or were
// whole already), and `failure`, when set, is what stopped the one after
// them, every later file of the batch being as it was.
struct BatchEnd {
  std::size_t done = 0;
  std::exception_ptr failure;
};

// Writes files 0 ... count - 1 in batches of at_once by write(first,
// files), which commits a prefix of its batch. A batch of several that
// fails for want of space (ENOSPC, EDQUOT) may have failed only because its
// files shared the room left: the run goes on from its first file not done
// one file at a time, each with all the room there is, so that it stops
// where writing one file after another stops. Any other failure, the
// failure of a file alone, and one that claims its whole batch done, is
// rethrown.
void write_in_batches(std::size_t count, std::size_t at_once,
                      const std::function<BatchEnd(std::size_t first, std::size_t files)>& write);

}  // namespace zolt::tool
