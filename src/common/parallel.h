// SPDX-License-Identifier: MIT
// Work spread over the machine's cores: a plain fork-join, and runs of
// chunks that are made in parallel and consumed either in order or each as
// soon as it is made.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace zolt::detail {

// The number of CPUs this process may run on (at least 1).
unsigned worker_count();

// Runs body(0) ... body(count - 1) on up to `count` threads, the calling one
// among them, and waits for all; threads that cannot be started are done
// without. The first exception thrown is rethrown here.
void run_parallel(unsigned count, const std::function<void(unsigned)>& body);

// The same for a body that takes `tasks` tasks from shared state: on
// `threads` threads but not more than there are tasks, and on the calling
// thread alone when that leaves one (or none).
void run_workers(unsigned threads, std::size_t tasks, const std::function<void(unsigned)>& body);

// At most this many threads by default: chunks are written one at a time,
// and while one thread writes its chunk, the other makes the next, which
// takes less time than the write. A third thread only waited for its turn
// (measured on tmpfs and ext4: no faster, twice the CPU time).
inline constexpr unsigned kMaxDefaultWorkers = 2;

// The workers of run_in_order() when the caller asks for 0: one per CPU,
// at most kMaxDefaultWorkers.
unsigned default_workers();

// Makes chunks 0 ... chunks - 1 on `workers` threads (0: default_workers())
// and consumes them in chunk order, one at a time. A chunk is made with
// produce(chunk, buffer), which fills the front of the buffer (one per
// thread, kept from chunk to chunk) and returns the bytes it filled, and
// consumed with consume(chunk, buffer, size) by the thread that made it,
// while the bytes are still in its cache: the chunk is the front `size`
// bytes of the buffer, and consume may swap the buffer for another vector
// (keeping the bytes), in which the thread then makes its next chunk.
// Threads that cannot be started are done without. When consume returns
// false, no further chunk is consumed and false is returned; an exception
// from either side stops the run the same way and is rethrown here.
bool run_in_order(std::size_t chunks, unsigned workers,
                  const std::function<std::size_t(std::size_t, std::vector<char>&)>& produce,
                  const std::function<bool(std::size_t, std::vector<char>&, std::size_t)>& consume);

// Runs work(item, buffer) for items 0 ... items - 1 on `workers` threads
// (0: one per CPU), each item taken by the next free thread in item order,
// with that thread's chunk buffer, and no wait for other items. Threads that
// cannot be started are done without. The first exception stops the run: no
// further item is taken, and it is rethrown here once every thread has
// ended.
void run_unordered(std::size_t items, unsigned workers,
                   const std::function<void(std::size_t, std::vector<char>&)>& work);

}  // namespace zolt::detail
