// SPDX-License-Identifier: MIT
// The commits of the files of a batch, in instance order whatever order
// they are done in: the files committed are always a prefix of the batch, so
// that a failure leaves every file after the first one not done as it was.
#pragma once

#include <cstddef>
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

}  // namespace zolt::tool
