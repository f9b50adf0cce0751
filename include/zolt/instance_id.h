// SPDX-License-Identifier: MIT
// Which instance: a run's weight type, size and seed, and the instance's
// number in that run.
#pragma once

#include <cstdint>
#include <type_traits>

#include "zolt/export.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt {

// A run's seed: any std::uint32_t. Nothing else converts to it, not an int
// and not a wider type, so that a seed and a number of points written in
// each other's place do not compile (see InstanceId).
class Seed {
 public:
  constexpr Seed(std::uint32_t value) noexcept : value_(value) {}
  // Refused: a seed is a std::uint32_t, such as 3000u or a std::uint32_t
  // variable; an int may be a number of points in the wrong place.
  template <class T, std::enable_if_t<!std::is_same_v<T, std::uint32_t>, int> = 0>
  Seed(T) = delete;

  constexpr operator std::uint32_t() const noexcept { return value_; }
  constexpr std::uint32_t value() const noexcept { return value_; }

 private:
  std::uint32_t value_;
};

// Instance tt (from 1) of a run seeded with `seed`: what a fixed program
// with this type, N and seed writes as its tt-th file. Written with named
// fields (C++20):
//   InstanceId{.type = WeightType::II, .N = 5000, .seed = 10000u, .tt = 7}
// or in this order: InstanceId{WeightType::II, 5000, 10000u, 7}. The seed
// must be given; tt is 1 when left out. Functions taking an InstanceId throw
// zolt::Error for one that names no instance (N or tt below 1, a weight type
// other than I and II).
struct InstanceId {
  WeightType type;
  int N;  // at least 1
  Seed seed;
  int tt = 1;  // at least 1
};

// The generator standing at the first draw of the instance's pair with
// file-order index `pair` (by default its first pair), reached in O(log)
// steps, not by drawing what comes before it.
ZOLT_API Rng instance_generator(const InstanceId& id, std::uint64_t pair = 0);

}  // namespace zolt
