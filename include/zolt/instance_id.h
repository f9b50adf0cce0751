// Which instance: a run's weight type, size and seed, and the instance's
// number in that run.
#pragma once

#include <cstdint>

#include "zolt/export.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt {

// Instance tt (from 1) of a run seeded with `seed`: what a fixed program
// with this type, N and seed writes as its tt-th file.
struct InstanceId {
  WeightType type;
  int N;  // at least 1
  std::uint32_t seed;
  int tt;  // at least 1
};

// The generator standing at the first draw of the instance's pair with
// file-order index `pair` (by default its first pair), reached in O(log)
// steps, not by drawing what comes before it.
ZOLT_API Rng instance_generator(const InstanceId& id, std::uint64_t pair = 0);

}  // namespace zolt
