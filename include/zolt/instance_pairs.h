// The pairs of an instance, one by one in file order.
#pragma once

#include <cstdint>

#include "zolt/instance_id.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt {

// N(N - 1)/2: the pairs i < j of N points, one line each in a file.
constexpr std::uint64_t pair_count(int N) {
  return N < 2 ? 0 : static_cast<std::uint64_t>(N) * static_cast<std::uint64_t>(N - 1) / 2;
}

// Calls visit(i, j, weight) for every pair i < j of the instance (zero-based
// points) in file order, on the calling thread, drawing only this instance.
template <class Visit>
void for_each_pair(const InstanceId& id, Visit&& visit) {
  Rng rng = instance_generator(id);
  for (int i = 0; i < id.N; ++i) {
    for (int j = i + 1; j < id.N; ++j) visit(i, j, weight(id.type, draw_pair(rng)));
  }
}

}  // namespace zolt
