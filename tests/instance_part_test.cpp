// SPDX-License-Identifier: MIT
#include "zolt/instance_part.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace {

// Parts follow each other without a gap, cover every pair, and differ in
// length by at most one line: every part of a small
// m, a few of the largest, where floor(pairs * k / m) needs more than 64
// bits.
TEST(InstancePart, PartsTileTheLines) {
  struct Case {
    int N;
    int m;
  };
  const Case cases[] = {{1, 1},   {2, 3},     {5, 13},      {100, 1},
                        {100, 7}, {5000, 64}, {INT_MAX, 3}, {INT_MAX, INT_MAX}};
  for (const Case& c : cases) {
    const std::uint64_t pairs = zolt::pair_count(c.N);
    const std::uint64_t shorter = pairs / static_cast<std::uint64_t>(c.m);
    std::vector<int> ks{1, c.m / 2 + 1, c.m};
    if (c.m <= 64) {
      ks.clear();
      for (int k = 1; k <= c.m; ++k) ks.push_back(k);
    }
    for (const int k : ks) {
      const std::string which =
          std::to_string(c.N) + " points, part " + std::to_string(k) + "/" + std::to_string(c.m);
      const zolt::PairSpan p = zolt::instance_part(c.N, k, c.m);
      EXPECT_TRUE(p.count == shorter || p.count == shorter + 1) << which;
      if (k == 1) {
        EXPECT_EQ(p.first, 0u) << which;
      }
      if (k == c.m) {
        EXPECT_EQ(p.first + p.count, pairs) << which;
      }
      if (k < c.m) {
        const zolt::PairSpan after = zolt::instance_part(c.N, k + 1, c.m);
        EXPECT_EQ(p.first + p.count, after.first) << which;
      }
    }
  }
}

// Where each part starts, worked out by hand: part k of m starts at
// floor(pairs (k - 1) / m), so that a shorter part comes first.
TEST(InstancePart, PartsStartAtTheFloorOfTheirShare) {
  struct Case {
    int N;
    int m;
    std::vector<std::uint64_t> starts;  // of parts 1 ... m, and the end
  };
  const Case cases[] = {
      {4, 4, {0, 1, 3, 4, 6}},   // 6 pairs: 1, 2, 1, 2 lines
      {5, 3, {0, 3, 6, 10}},     // 10 pairs: 3, 3, 4
      {5, 4, {0, 2, 5, 7, 10}},  // 10 pairs: 2, 3, 2, 3
      {3, 2, {0, 1, 3}},         // 3 pairs: 1, 2
      {2, 3, {0, 0, 0, 1}},      // 1 pair: the last part holds it
      {100, 7, {0, 707, 1414, 2121, 2828, 3535, 4242, 4950}},
  };
  for (const Case& c : cases) {
    for (int k = 1; k <= c.m; ++k) {
      const auto at = static_cast<std::size_t>(k - 1);
      const zolt::PairSpan p = zolt::instance_part(c.N, k, c.m);
      EXPECT_EQ(p.first, c.starts[at]) << c.N << " points, part " << k << "/" << c.m;
      EXPECT_EQ(p.first + p.count, c.starts[at + 1]) << c.N << " points, part " << k << "/" << c.m;
    }
  }
  // The largest instance, where pairs (k - 1) passes 64 bits: 2305843005992468481
  // pairs, floor(3 pairs / 10) and floor(999 pairs / 1000) (Python's //).
  EXPECT_EQ(zolt::instance_part(INT_MAX, 4, 10).first, 691752901797740544u);
  EXPECT_EQ(zolt::instance_part(INT_MAX, 1000, 1000).first, 2303537162986476012u);
}

TEST(InstancePart, PartsThatDoNotExist) {
  for (const auto& [k, m] : {std::pair{0, 3}, {4, 3}, {1, 0}, {-1, 2}}) {
    EXPECT_THROW(zolt::instance_part(100, k, m), zolt::Error) << k << "/" << m;
  }
  try {
    zolt::instance_part(100, 4, 3);
  } catch (const zolt::Error& e) {
    EXPECT_STREQ(e.what(), "instance_part: part 4 of 3 does not exist; parts are 1 to m, with m at least 1");
  }
  EXPECT_THROW(zolt::instance_part(-1, 1, 1), zolt::Error);
}

}  // namespace
