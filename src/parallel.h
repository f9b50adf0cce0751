// Work spread over the machine's cores: a plain fork-join, and an ordered
// pipeline whose chunks are made in parallel and consumed in order.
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

// Makes chunks 0 ... chunks - 1 on `workers` threads with produce(chunk, out),
// which fills the front of `out` (a buffer kept from chunk to chunk) and
// returns how many bytes it filled, and hands each chunk to consume(data,
// size) on the calling thread, in chunk order. At most 2 * workers chunks are held at
// once. An exception from either side stops the run and is rethrown here.
void run_ordered(std::size_t chunks, unsigned workers,
                 const std::function<std::size_t(std::size_t, std::vector<char>&)>& produce,
                 const std::function<void(const char*, std::size_t)>& consume);

}  // namespace zolt::detail
