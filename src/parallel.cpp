#include "parallel.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace zolt::detail {

namespace {

// Runs body(t) for t < count on threads of their own; the first exception
// is rethrown after all have ended.
void fork_join(unsigned count, const std::function<void(unsigned)>& body) {
  std::mutex mutex;
  std::exception_ptr error;
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned t = 0; t < count; ++t) {
    threads.emplace_back([&, t] {
      try {
        body(t);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (!error) error = std::current_exception();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}

// Chunks are written one at a time, so more makers than this do not write
// faster; each holds a chunk in memory.
constexpr unsigned kMaxDefaultWorkers = 8;

}  // namespace

unsigned worker_count() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

void run_parallel(unsigned count, const std::function<void(unsigned)>& body) { fork_join(count, body); }

bool run_in_order(std::size_t chunks, unsigned workers,
                  const std::function<std::size_t(std::size_t, std::vector<char>&)>& produce,
                  const std::function<bool(std::size_t, const char*, std::size_t)>& consume) {
  if (chunks == 0) return true;
  std::mutex mutex;
  std::condition_variable turn_changed;
  std::size_t next = 0;  // the next chunk to make
  std::size_t turn = 0;  // the chunk to consume next
  bool stop = false;

  if (workers == 0) workers = std::min(worker_count(), kMaxDefaultWorkers);
  fork_join(std::clamp<unsigned>(workers, 1, static_cast<unsigned>(std::min<std::size_t>(chunks, 1024))),
            [&](unsigned) {
              std::vector<char> buffer;
              try {
                for (;;) {
                  std::size_t chunk = 0;
                  {
                    const std::lock_guard lock(mutex);
                    if (stop || next == chunks) return;
                    chunk = next++;
                  }
                  const std::size_t size = produce(chunk, buffer);
                  {
                    std::unique_lock lock(mutex);
                    turn_changed.wait(lock, [&] { return stop || turn == chunk; });
                    if (stop) return;
                  }
                  const bool more = consume(chunk, buffer.data(), size);
                  const std::lock_guard lock(mutex);
                  if (!more) stop = true;
                  turn = chunk + 1;
                  turn_changed.notify_all();
                }
              } catch (...) {
                {
                  const std::lock_guard lock(mutex);
                  stop = true;
                  turn_changed.notify_all();
                }
                throw;
              }
            });
  return !stop;
}

}  // namespace zolt::detail
