#include "parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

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

// Slots of the ring per thread: enough that a maker, once woken, has
// several chunks to make before the ring is full again.
constexpr std::size_t kSlotsPerThread = 4;

}  // namespace

unsigned worker_count() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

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
                  const std::function<bool(std::size_t, const char*, std::size_t)>& consume) {
  if (chunks == 0) return true;
  const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(
      workers == 0 ? default_workers() : workers, 1, std::min<std::size_t>(chunks, 256)));

  // Chunk c is made in slot c % ring. Every thread makes chunks; whichever
  // finds the next chunk in order ready while no one consumes takes the turn
  // and consumes every ready chunk in a row, then goes back to making. So no
  // thread waits for its turn, and the thread that consumes stays the one
  // writer as long as the others keep up. A maker waits only when the ring
  // is full, and is woken once half of it is free again: one sleep for many
  // chunks, and no thread woken that finds nothing to do.
  struct Slot {
    std::vector<char> buffer;
    std::size_t size = 0;
    bool ready = false;
  };
  std::vector<Slot> slots(std::min<std::size_t>(chunks, std::size_t{threads} * kSlotsPerThread));
  const std::size_t ring = slots.size();
  BufferPool& pool = BufferPool::get();
  for (Slot& s : slots) s.buffer = pool.take();
  struct GiveBack {
    std::vector<Slot>& slots;
    BufferPool& pool;
    ~GiveBack() {
      for (Slot& s : slots) pool.give(std::move(s.buffer));
    }
  } give_back{slots, pool};

  std::mutex mutex;
  std::condition_variable half_free;
  std::size_t next = 0;    // the next chunk to make
  std::size_t turn = 0;    // the next chunk to consume
  bool consuming = false;  // a thread has the turn
  unsigned waiting = 0;    // makers asleep on a full ring
  bool stop = false;       // a thread failed, or consume asked to stop
  const auto is_half_free = [&] { return stop || (next - turn) * 2 <= ring; };

  run_crew(threads, [&] {
    std::unique_lock lock(mutex);
    try {
      while (!stop) {
        if (!consuming && turn < next && slots[turn % ring].ready) {
          consuming = true;
          const std::size_t first = turn;
          std::size_t end = first + 1;
          while (end < next && slots[end % ring].ready) ++end;
          lock.unlock();
          bool more = true;
          for (std::size_t c = first; c < end && more; ++c) {
            const Slot& s = slots[c % ring];
            more = consume(c, s.buffer.data(), s.size);
          }
          lock.lock();
          if (!more) {
            stop = true;
            half_free.notify_all();
            return;
          }
          for (std::size_t c = first; c < end; ++c) slots[c % ring].ready = false;
          turn = end;
          consuming = false;
          if (waiting > 0 && is_half_free()) half_free.notify_all();
        } else if (next < chunks && next - turn < ring) {
          const std::size_t c = next++;
          Slot& s = slots[c % ring];
          lock.unlock();
          s.size = produce(c, s.buffer);
          lock.lock();
          s.ready = true;
        } else if (next == chunks) {
          // All chunks are made or being made; each is consumed by a thread
          // that finds it ready, at the latest by its maker.
          return;
        } else {
          ++waiting;
          half_free.wait(lock, is_half_free);
          --waiting;
        }
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      stop = true;
      half_free.notify_all();
      throw;
    }
  });
  return !stop;
}

}  // namespace zolt::detail
