// SPDX-License-Identifier: MIT
#include "in_order_commits.h"

#include <utility>

namespace zolt::tool {

InOrderCommits::InOrderCommits(std::size_t count, std::function<void(std::size_t)> commit)
    : commit_(std::move(commit)), done_(count, false) {}

void InOrderCommits::done(std::size_t t) {
  const std::lock_guard lock(mutex_);
  done_[t] = true;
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

}  // namespace zolt::tool
