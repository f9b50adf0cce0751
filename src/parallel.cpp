#include "parallel.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "signal_block.h"

namespace zolt::detail {

namespace {

// Worker threads start with the run-ending signals blocked, so that their
// handler always runs on the thread that writes the files.
std::vector<std::thread> start_threads(unsigned count, const std::function<void(unsigned)>& body) {
  const SignalBlock block;
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(body, t);
  return threads;
}

}  // namespace

unsigned worker_count() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void run_parallel(unsigned count, const std::function<void(unsigned)>& body) {
  std::mutex mutex;
  std::exception_ptr error;
  auto guarded = [&](unsigned t) {
    try {
      body(t);
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!error) error = std::current_exception();
    }
  };
  for (std::thread& t : start_threads(count, guarded)) t.join();
  if (error) std::rethrow_exception(error);
}

void run_ordered(std::size_t chunks, unsigned workers,
                 const std::function<std::size_t(std::size_t, std::vector<char>&)>& produce,
                 const std::function<void(const char*, std::size_t)>& consume) {
  if (chunks == 0) return;
  workers = std::max(1u, workers);
  const std::size_t slots = std::min<std::size_t>(chunks, 2 * std::size_t{workers});
  struct Slot {
    std::vector<char> data;
    std::size_t size = 0;
    std::size_t chunk = 0;
    bool full = false;
  };
  std::vector<Slot> slot(slots);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;      // next chunk to hand to a worker
  std::size_t consumed = 0;  // chunks consumed so far
  bool stop = false;
  std::exception_ptr error;
  auto fail = [&](std::exception_ptr e) {
    const std::lock_guard lock(mutex);
    if (!error) error = std::move(e);
    stop = true;
    changed.notify_all();
  };

  auto work = [&](unsigned) {
    for (;;) {
      std::size_t chunk = 0;
      {
        std::unique_lock lock(mutex);
        if (stop || next == chunks) return;
        chunk = next++;
        // Chunk c reuses the slot of chunk c - slots, once that is consumed.
        changed.wait(lock, [&] { return stop || consumed + slots > chunk; });
        if (stop) return;
      }
      Slot& s = slot[chunk % slots];
      std::size_t size = 0;
      try {
        size = produce(chunk, s.data);
      } catch (...) {
        fail(std::current_exception());
        return;
      }
      const std::lock_guard lock(mutex);
      s.size = size;
      s.chunk = chunk;
      s.full = true;
      changed.notify_all();
    }
  };

  std::vector<std::thread> threads = start_threads(workers, work);
  try {
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
      Slot& s = slot[chunk % slots];
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || (s.full && s.chunk == chunk); });
        if (stop) break;
      }
      consume(s.data.data(), s.size);
      const std::lock_guard lock(mutex);
      s.full = false;
      consumed = chunk + 1;
      changed.notify_all();
    }
  } catch (...) {
    fail(std::current_exception());
  }
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace zolt::detail
