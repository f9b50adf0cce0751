// SPDX-License-Identifier: MIT
#include "draw/pair_index.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace zolt::detail;

// pair_position inverts the file order for every pair of small and large N,
// and next_position follows it, into the next copy after the last pair.
TEST(PairIndex, PositionWalksTheFileOrder) {
  for (const int N : {2, 3, 7, 100}) {
    std::uint64_t pair = 0;
    for (int i = 0; i < N; ++i) {
      EXPECT_EQ(first_pair_of_row(N, i), pair);
      for (int j = i + 1; j < N; ++j, ++pair) {
        ASSERT_EQ(pair_index(N, i, j), pair);
        const PairPosition at = pair_position(N, pair);
        ASSERT_EQ(at.i, i);
        ASSERT_EQ(at.j, j);
        const PairPosition next = next_position(N, at);
        const PairPosition want = pair_position(N, (pair + 1) % zolt::pair_count(N));
        ASSERT_EQ(next.i, want.i);
        ASSERT_EQ(next.j, want.j);
      }
    }
    EXPECT_EQ(pair, zolt::pair_count(N));
  }
  // Row starts and ends for a size where floating point is stretched.
  const int big = 2000000;
  for (const int i : {0, 1, 999999, big - 3, big - 2}) {
    const std::uint64_t first = first_pair_of_row(big, i);
    EXPECT_EQ(pair_position(big, first).i, i);
    EXPECT_EQ(pair_position(big, first).j, i + 1);
    if (i > 0) {
      EXPECT_EQ(pair_position(big, first - 1).j, big - 1);
    }
  }
  EXPECT_EQ(zolt::pair_count(1), 0u);
  EXPECT_EQ(zolt::pair_count(5000), 12497500u);
}

// Row starts where the floating-point estimate falls one or more rows short
// (found by a scan of the estimate), which the correction steps must mend:
// the first pair of the row, and the last one of the row before.
TEST(PairIndex, RowStartsWhereTheEstimateFallsShort) {
  struct Case {
    int N;
    int row;
  };
  const Case cases[] = {{2147483647, 555139571},
                        {2147483647, 2147483630},
                        {2147483647, 2147483645},
                        {1073741824, 287352350},
                        {1073741824, 1073741815}};
  for (const Case& c : cases) {
    const std::uint64_t first = first_pair_of_row(c.N, c.row);
    const PairPosition at = pair_position(c.N, first);
    EXPECT_EQ(at.i, c.row) << c.N << " points, row " << c.row;
    EXPECT_EQ(at.j, c.row + 1) << c.N << " points, row " << c.row;
    const PairPosition before = pair_position(c.N, first - 1);
    EXPECT_EQ(before.i, c.row - 1) << c.N << " points, row " << c.row;
    EXPECT_EQ(before.j, c.N - 1) << c.N << " points, row " << c.row;
  }
}

// The chunks hold every pair once, in order, each but the last full.
TEST(PairIndex, ChunksCoverThePairsInOrder) {
  for (const std::uint64_t pairs : {std::uint64_t{0}, std::uint64_t{1}, kChunkPairs - 1, kChunkPairs,
                                    kChunkPairs + 1, 5 * kChunkPairs, zolt::pair_count(5000)}) {
    const std::size_t chunks = chunk_count(pairs);
    std::uint64_t next = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
      const PairRange range = chunk_pairs(pairs, c);
      ASSERT_EQ(range.first, next) << pairs << " pairs, chunk " << c;
      ASSERT_GT(range.count, 0u);
      if (c + 1 < chunks) {
        ASSERT_EQ(range.count, kChunkPairs);
      }
      next += range.count;
    }
    EXPECT_EQ(next, pairs);
  }
}

// Pair p starts at draw 2p of the instance: two draws per pair, no more and
// no fewer, wherever the pair stands.
TEST(PairIndex, GeneratorAtPairStandsAtItsSignDraw) {
  const zolt::Rng start(77);
  zolt::Rng stepped = start;
  for (std::uint64_t pair = 0; pair < 100000; ++pair) {
    if (pair % 9973 == 0 || pair == kChunkPairs) {
      ASSERT_EQ(generator_at_pair(start, pair).state(), stepped.state()) << "pair " << pair;
    }
    stepped.next();
    stepped.next();
  }
  EXPECT_EQ(draws_per_instance(40), 40u * 39u);
}

}  // namespace
