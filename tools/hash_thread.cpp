// SPDX-License-Identifier: MIT
#include "hash_thread.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace zolt::tool {

// Runs consume_ over a queue of pieces on one worker thread. give() queues the caller's buffer and
// hands back a used one, run() takes pieces from the front, and finish() waits until the queue is
// empty and busy_ is false. mutex_ guards that shared state and changed_ signals each change of
// it.
HashThread::HashThread(std::function<void(const char*, std::size_t)> consume) : consume_(std::move(consume)) {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread: give() consumes on the caller's.
  }
}

HashThread::~HashThread() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HashThread::give(std::vector<char>& buffer, std::size_t size) {
  if (!thread_.joinable()) {
    consume_(buffer.data(), size);
    return;
  }
  std::vector<char> spare;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() < kHeld; });
  if (!spare_.empty()) {
    spare = std::move(spare_.back());
    spare_.pop_back();
  }
  queue_.push_back({std::move(buffer), size});
  buffer = std::move(spare);
  changed_.notify_all();
}

void HashThread::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void HashThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    // stop_ alone does not end the loop: pieces still queued when the destructor sets it are
    // consumed first.
    if (queue_.empty()) return;
    Piece piece = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Unlocked so that give() can queue more during a slow consume_; busy_ keeps finish() waiting
    // meanwhile.
    lock.unlock();
    consume_(piece.bytes.data(), piece.size);
    lock.lock();
    busy_ = false;
    spare_.push_back(std::move(piece.bytes));
    changed_.notify_all();
  }
}

}  // namespace zolt::tool
