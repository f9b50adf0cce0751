/*
 * Checks the names of instance files, the table of fixed builds and the arithmetic between a
 * pair's place in the file and its two points. Pairs count from 0, row by row over the upper
 * triangle. first_pair_of_row, pair_position and pair_count must all agree on that order.
 */
#include "zolt/instance.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Instance, FileNames) {
  EXPECT_EQ(zolt::instance_file_name("QORI", 1, 3000), "QORI1_3000.txt");
  EXPECT_EQ(zolt::instance_file_name("QORII", 10, 5000), "QORII10_5000.txt");
  EXPECT_EQ(zolt::file_prefix(zolt::WeightType::I), "QORI");
  EXPECT_EQ(zolt::file_prefix(zolt::WeightType::II), "QORII");
}

TEST(Instance, TheFortyNamesOfTheFixedBuildsDiffer) {
  std::set<std::string> names;
  // The set keeps equal names once, so any clash would bring the count below 40.
  for (const zolt::Build& b : zolt::kBuilds) {
    for (int tt = 1; tt <= zolt::kInstancesPerRun; ++tt) {
      names.insert(zolt::instance_file_name(zolt::file_prefix(b.type), tt, b.N));
    }
  }
  EXPECT_EQ(names.size(), 40u);
}

TEST(Instance, FixedBuilds) {
  EXPECT_EQ(zolt::fixed_build("ZOLT_instance_II_3000").seed, 1000u);
  EXPECT_EQ(zolt::find_build(zolt::WeightType::II, 5000)->seed, 10000u);
  EXPECT_EQ(zolt::find_build(zolt::WeightType::I, 5000)->program, "ZOLT_instance_I_5000");
  EXPECT_FALSE(zolt::find_build(zolt::WeightType::I, 4000).has_value());
}

// pair_position inverts the file order for every pair of small and large N.
TEST(Instance, PairPositionWalksTheFileOrder) {
  for (const int N : {2, 3, 7, 100}) {
    std::uint64_t pair = 0;
    for (int i = 0; i < N; ++i) {
      // The last row, i = N - 1, has no pairs; its start must still equal pair_count(N).
      EXPECT_EQ(zolt::first_pair_of_row(N, i), pair);
      for (int j = i + 1; j < N; ++j, ++pair) {
        const zolt::PairPosition at = zolt::pair_position(N, pair);
        ASSERT_EQ(at.i, i);
        ASSERT_EQ(at.j, j);
      }
    }
    EXPECT_EQ(pair, zolt::pair_count(N));
  }
  // Row starts and ends for a size where floating point is stretched.
  const int big = 2000000;
  for (const int i : {0, 1, 999999, big - 3, big - 2}) {
    const std::uint64_t first = zolt::first_pair_of_row(big, i);
    EXPECT_EQ(zolt::pair_position(big, first).i, i);
    EXPECT_EQ(zolt::pair_position(big, first).j, i + 1);
    if (i > 0) {
      // The pair before a row's first one closes the row above, so its j is the last point.
      EXPECT_EQ(zolt::pair_position(big, first - 1).j, big - 1);
    }
  }
  EXPECT_EQ(zolt::pair_count(1), 0u);
  EXPECT_EQ(zolt::pair_count(5000), 12497500u);
}

}  // namespace
