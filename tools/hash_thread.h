// SPDX-License-Identifier: MIT
// Bytes consumed in order on a thread of their own: the writer's thread
// hands over its buffer, takes a spare one in exchange and goes on making
// text while the digest is made, at most a few chunks behind, so that the
// slower hashing takes a CPU of its own instead of the writer's time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zolt::tool {

class HashThread {
 public:
  // At most this many pieces wait for the thread; give() waits beyond.
  static constexpr std::size_t kHeld = 4;

  // consume(data, size) gets every piece given, in order, on the thread;
  // it must not throw. Without a thread (none can be started), give() calls
  // it itself.
  explicit HashThread(std::function<void(const char*, std::size_t)> consume);
  ~HashThread();
  HashThread(const HashThread&) = delete;
  HashThread& operator=(const HashThread&) = delete;

  // The front `size` bytes of `buffer` for consume(), the buffer taken and
  // a spare one (of a piece consumed, or empty) left in its place; one
  // call at a time.
  void give(std::vector<char>& buffer, std::size_t size);
  // Returns once every piece given is consumed.
  void finish();

 private:
  void run();

  std::function<void(const char*, std::size_t)> consume_;
  std::mutex mutex_;
  std::condition_variable changed_;
  struct Piece {
    std::vector<char> bytes;
    std::size_t size;  // the front bytes given
  };
  std::deque<Piece> queue_;               // given, not consumed
  std::vector<std::vector<char>> spare_;  // consumed, kept for reuse
  bool busy_ = false;                     // consume() is running
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zolt::tool
