// SPDX-License-Identifier: MIT
#include "common/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "common/system.h"
#include "zolt/cpus.h"
#include "zolt/interruption.h"

namespace zolt::detail {

namespace {

// The first exception of a group of threads, kept for the caller.
class FirstError {
 public:
  void keep(std::exception_ptr e) {
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(e);
  }
  void rethrow() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr error_;
};

// Runs crew() on up to `count` threads, the calling one among them, and
// waits for all. A thread that cannot be started (a process limit, or no
// room for its stack) is done without, so crew() must take its work from
// shared state: the threads there are finish all of it. The first exception
// is rethrown once all have ended.
template <class Crew>
void run_crew(unsigned count, const Crew& crew) {
  FirstError error;
  auto guarded = [&] {
    try {
      crew();
    } catch (...) {
      error.keep(std::current_exception());
    }
  };
  std::vector<std::thread> threads;
  try {
    threads.reserve(count > 0 ? count - 1 : 0);
    for (unsigned t = 1; t < count; ++t) threads.emplace_back(guarded);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  guarded();
  for (std::thread& t : threads) t.join();
  error.rethrow();
}

// Chunk buffers outlive a run, so that the next run (the next instance file)
// finds them grown and mapped instead of faulting fresh pages in.
class BufferPool {
 public:
  static BufferPool& get() {
    static BufferPool pool;
    return pool;
  }
  std::vector<char> take() {
    const std::lock_guard lock(mutex_);
    if (free_.empty()) return {};
    std::vector<char> b = std::move(free_.back());
    free_.pop_back();
    return b;
  }
  void give(std::vector<char>&& b) noexcept {
    const std::lock_guard lock(mutex_);
    if (free_.size() < kKept && b.capacity() <= kLargest) {
      try {
        free_.push_back(std::move(b));
      } catch (const std::bad_alloc&) {
      }
    }
  }

 private:
  static constexpr std::size_t kKept = 64;
  static constexpr std::size_t kLargest = std::size_t{8} << 20;
  std::mutex mutex_;
  std::vector<std::vector<char>> free_;
};

// A thread's chunk buffer for one run, taken from the pool and given back.
class PooledBuffer {
 public:
  PooledBuffer() : bytes(BufferPool::get().take()) {}
  ~PooledBuffer() { BufferPool::get().give(std::move(bytes)); }
  PooledBuffer(const PooledBuffer&) = delete;
  PooledBuffer& operator=(const PooledBuffer&) = delete;

  std::vector<char> bytes;
};

// How long a thread whose chunk is made waits for its turn without giving
// up its CPU: longer than the few chunk writes ahead of it take, so that in
// a steady run no thread sleeps and none has to be woken (a wake-up costs
// more than the wait, on a virtual machine most of all). Only a turn that
// takes longer, such as a write held up by the disk, puts it to sleep.
constexpr auto kSpin = std::chrono::microseconds(1000);

// Waits until ready() holds, checking it busily for at most kSpin.
template <class Ready>
bool spin_until(const Ready& ready) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (unsigned n = 1;; ++n) {
    if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if (n % 64 == 0 && std::chrono::steady_clock::now() > until) return ready();
  }
}

}  // namespace

unsigned worker_count() { return cpu_count(); }

void run_workers(unsigned threads, std::size_t tasks, const std::function<void(unsigned)>& body) {
  const auto count = static_cast<unsigned>(std::min<std::size_t>(threads, tasks));
  if (count <= 1) {
    body(0);
  } else {
    run_parallel(count, body);
  }
}
}  // namespace zolt::detail

namespace zolt {

unsigned usable_cpus() { return detail::worker_count(); }

}  // namespace zolt

namespace zolt::detail {

unsigned default_workers() { return std::min(worker_count(), kMaxDefaultWorkers); }

void run_parallel(unsigned count, const std::function<void(unsigned)>& body) {
  std::atomic<unsigned> next{0};
  std::atomic<bool> failed{false};
  run_crew(count, [&] {
    for (unsigned t = 0; !failed.load(std::memory_order_relaxed) && (t = next.fetch_add(1)) < count;) {
      try {
        body(t);
      } catch (...) {
        failed = true;
        throw;
      }
    }
  });
}

bool run_in_order(std::size_t chunks, unsigned workers,
                  const std::function<std::size_t(std::size_t, std::vector<char>&)>& produce,
                  const std::function<bool(std::size_t, std::vector<char>&, std::size_t)>& consume) {
  if (chunks == 0) return true;
  const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(
      workers == 0 ? default_workers() : workers, 1, std::min<std::size_t>(chunks, 256)));

  // Each thread takes the next chunk to make, makes it in its own buffer,
  // waits for its turn and consumes it itself, while the bytes are still in
  // its cache: the write's copy of them is then as cheap as from a ready
  // buffer. At most `threads` chunks are out, so chunk c's waiter is
  // waiters[c % threads], and a finished turn wakes only the thread whose
  // turn is next, and only if it sleeps.
  struct Waiter {
    std::condition_variable turn_came;
    bool asleep = false;
  };
  std::vector<Waiter> waiters(threads);
  std::mutex mutex;
  std::atomic<std::size_t> next{0};  // the next chunk to make
  std::atomic<std::size_t> turn{0};  // the next chunk to consume
  std::atomic<bool> stop{false};     // a thread failed, or consume said so
  // With more threads than CPUs, a spinning waiter takes the CPU that the
  // thread whose turn it is needs: waiters then sleep at once.
  const bool spin = threads <= worker_count();
  const auto stop_all = [&] {
    const std::lock_guard lock(mutex);
    stop = true;
    for (Waiter& w : waiters) w.turn_came.notify_all();
  };

  run_crew(threads, [&] {
    PooledBuffer buffer;
    try {
      for (;;) {
        const std::size_t c = next.fetch_add(1);
        if (c >= chunks || stop) return;
        throw_if_stop_requested();
        const std::size_t size = produce(c, buffer.bytes);
        const auto my_turn = [&] { return stop || turn.load(std::memory_order_acquire) == c; };
        if (!(spin && spin_until(my_turn))) {
          std::unique_lock lock(mutex);
          Waiter& w = waiters[c % threads];
          w.asleep = true;
          w.turn_came.wait(lock, my_turn);
          w.asleep = false;
        }
        if (stop) return;
        if (!consume(c, buffer.bytes, size)) {
          stop_all();
          return;
        }
        const std::lock_guard lock(mutex);
        turn.store(c + 1, std::memory_order_release);
        Waiter& w = waiters[(c + 1) % threads];
        if (w.asleep) w.turn_came.notify_one();
      }
    } catch (...) {
      stop_all();
      throw;
    }
  });
  return !stop;
}

void run_unordered(std::size_t items, unsigned workers,
                   const std::function<void(std::size_t, std::vector<char>&)>& work) {
  if (items == 0) return;
  const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(workers == 0 ? worker_count() : workers,
                                                                     1, std::min<std::size_t>(items, 1024)));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  run_crew(threads, [&] {
    PooledBuffer buffer;
    try {
      for (std::size_t item = next.fetch_add(1); item < items && !stop; item = next.fetch_add(1)) {
        throw_if_stop_requested();
        work(item, buffer.bytes);
      }
    } catch (...) {
      stop = true;
      throw;
    }
  });
}

}  // namespace zolt::detail
