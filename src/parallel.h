// Work spread over the machine's cores: a plain fork-join, and a run of
// chunks that are made in parallel and consumed in order.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace zolt::detail {

// The number of CPUs this process may run on (at least 1).
unsigned worker_count();

// Runs body(0) ... body(count - 1) each on its own thread and waits for all.
// The first exception thrown is rethrown here.
void run_parallel(unsigned count, const std::function<void(unsigned)>& body);

// Makes chunks 0 ... chunks - 1 on `workers` threads (0: one per core, at
// most 8) and consumes them in chunk order. A worker makes a chunk with
// produce(chunk, buffer), which fills the front of its own buffer (kept from
// chunk to chunk) and returns the bytes it filled, then waits for the
// chunk's turn and calls consume(chunk, data, size) itself: the bytes are
// consumed by the core that made them, while they are still in its cache. At
// most `workers` chunks are held at once. When consume returns false, no
// further chunk is made or consumed and false is returned; an exception from
// either side stops the run the same way and is rethrown here.
bool run_in_order(std::size_t chunks, unsigned workers,
                  const std::function<std::size_t(std::size_t, std::vector<char>&)>& produce,
                  const std::function<bool(std::size_t, const char*, std::size_t)>& consume);

}  // namespace zolt::detail
