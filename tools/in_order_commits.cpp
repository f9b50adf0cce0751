// SPDX-License-Identifier: MIT
#include "in_order_commits.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "zolt/error.h"

namespace zolt::tool {

// Commits finished files as a growing prefix, and runs batches so that the prefix survives a full
// disk. done() marks a file, then commits from committed_ on while the next one is marked, all
// under one mutex. write_in_batches() moves on by what each batch reports done.
InOrderCommits::InOrderCommits(std::size_t count, std::function<void(std::size_t)> commit)
    : commit_(std::move(commit)), done_(count, false) {}

void InOrderCommits::done(std::size_t t) {
  const std::lock_guard lock(mutex_);
  done_[t] = true;
  // If files 1 and 2 are done first, nothing is committed; done(0) then commits 0, 1 and 2 in one
  // call.
  while (!failed_ && committed_ < done_.size() && done_[committed_]) {
    try {
      commit_(committed_);
    } catch (...) {
      failed_ = true;
      throw;
    }
    ++committed_;
  }
}

std::size_t InOrderCommits::committed() const {
  const std::lock_guard lock(mutex_);
  return committed_;
}

namespace {

bool short_of_space(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const SystemError& e) {
#ifdef EDQUOT
    if (e.code() == EDQUOT) return true;
#endif
    return e.code() == ENOSPC;
  } catch (...) {
    return false;
  }
}

}  // namespace

void write_in_batches(std::size_t count, std::size_t at_once,
                      const std::function<BatchEnd(std::size_t first, std::size_t files)>& write) {
  for (std::size_t first = 0; first < count;) {
    const std::size_t files = std::min(std::max<std::size_t>(at_once, 1), count - first);
    const BatchEnd end = write(first, files);
    if (!end.failure) {
      first += files;
      continue;
    }
    if (files == 1 || end.done >= files || !short_of_space(end.failure)) std::rethrow_exception(end.failure);
    // With first 8, four files and done 2, the run goes on at file 10, alone.
    first += end.done;
    at_once = 1;
  }
}

}  // namespace zolt::tool
