// SPDX-License-Identifier: MIT
// Where a pair stands: its index in file order, its row and column, its
// place in the draw sequence, and the chunk of text that holds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zolt/instance_pairs.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt::detail {

// Index in file order of the first pair of row i (pairs (i, j), i < j).
constexpr std::uint64_t first_pair_of_row(int N, int i) {
  const auto n = static_cast<std::uint64_t>(N);
  const auto r = static_cast<std::uint64_t>(i);
  return r * (2 * n - r - 1) / 2;
}

// Index in file order of the pair (i, j), i < j.
constexpr std::uint64_t pair_index(int N, int i, int j) {
  return first_pair_of_row(N, i) + static_cast<std::uint64_t>(j - i - 1);
}

// Zero-based row and column of the pair with file-order index `pair`.
struct PairPosition {
  int i;
  int j;
};
PairPosition pair_position(int N, std::uint64_t pair);

// The pair after `p` in file order: (0, 1) after the last one, where the
// next copy of the instance begins.
constexpr PairPosition next_position(int N, PairPosition p) {
  if (p.j + 1 < N) return {p.i, p.j + 1};
  if (p.i + 2 < N) return {p.i + 1, p.i + 2};
  return {0, 1};
}

// Draws consumed by one instance.
constexpr std::uint64_t draws_per_instance(int N) { return kDrawsPerPair * pair_count(N); }

// The generator standing at the first draw of pair `pair`, given `start`
// standing at the first draw of pair 0.
inline Rng generator_at_pair(Rng start, std::uint64_t pair) {
  start.discard(kDrawsPerPair * pair);
  return start;
}

// Pairs per chunk of text made by one thread: about 700 kB, which stays in
// the cache of the core that made it until one write call moves it (measured
// best among 2^13 to 2^16 lines; smaller chunks cost more hand-offs).
inline constexpr std::uint64_t kChunkPairs = 1 << 15;

// A stretch of pairs in file order.
struct PairRange {
  std::uint64_t first;
  std::uint64_t count;
};

// The chunks that hold `pairs` pairs.
constexpr std::size_t chunk_count(std::uint64_t pairs) {
  return static_cast<std::size_t>((pairs + kChunkPairs - 1) / kChunkPairs);
}

// The pairs of chunk `chunk` of an instance of `pairs` pairs.
constexpr PairRange chunk_pairs(std::uint64_t pairs, std::size_t chunk) {
  const std::uint64_t first = chunk * kChunkPairs;
  return {first, pairs - first < kChunkPairs ? pairs - first : kChunkPairs};
}

}  // namespace zolt::detail
