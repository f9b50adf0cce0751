// SPDX-License-Identifier: MIT
#include "zolt/instance_part.h"

#include <string>

#include "common/preconditions.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

// Where part k (from 0) starts: floor(pairs * k / m), without the product,
// which overflows for the largest instances.
std::uint64_t part_start(std::uint64_t pairs, std::uint64_t k, std::uint64_t m) {
  return pairs / m * k + pairs % m * k / m;
}

}  // namespace

PairSpan instance_part(int N, int k, int m) {
  detail::check_points("instance_part", N);
  if (m < 1 || k < 1 || k > m) {
    throw Error("instance_part: part " + std::to_string(k) + " of " + std::to_string(m) +
                " does not exist; parts are 1 to m, with m at least 1");
  }
  const std::uint64_t pairs = pair_count(N);
  const auto um = static_cast<std::uint64_t>(m);
  const std::uint64_t first = part_start(pairs, static_cast<std::uint64_t>(k - 1), um);
  return {first, part_start(pairs, static_cast<std::uint64_t>(k), um) - first};
}

}  // namespace zolt
