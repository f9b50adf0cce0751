// SPDX-License-Identifier: MIT
#include "zolt/instance_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/instances.h"
#include "support/temp_dir.h"
#include "zolt/weight_text.h"

namespace {

// The visit of the pairs is the file, line for line.
TEST(InstancePairs, VisitIsTheFileOrder) {
  const zolt::InstanceId id{zolt::WeightType::I, 120, 42u, 5};
  std::string visited;
  std::uint64_t count = 0;
  zolt::for_each_pair(id, [&](int i, int j, double w) {
    ++count;
    visited += std::to_string(i + 1) + "   " + std::to_string(j + 1) + "   " + zolt::weight_text(w) + " \r\n";
  });
  EXPECT_EQ(count, zolt::pair_count(id.N));
  EXPECT_EQ(zolt::test::first_difference(visited, zolt::test::plain_instance_text(id)), "");
}

// The weights are the file values by default and the stored ones when
// asked, bit for bit those of the matrix drawn the plain way.
TEST(InstancePairs, WeightsAreTheFileValuesUnlessStoredAreAsked) {
  const zolt::InstanceId id{zolt::WeightType::I, 150, 3000u, 2};
  for (const zolt::Weights weights : {zolt::Weights::file, zolt::Weights::stored}) {
    const zolt::test::Matrix m =
        weights == zolt::Weights::file ? zolt::test::plain_file_values(id) : zolt::test::plain_instance(id);
    std::vector<double> visited;
    std::vector<double> expected;
    zolt::for_each_pair(
        id,
        [&](int i, int j, double w) {
          visited.push_back(w);
          expected.push_back(m.rows[i][j]);
        },
        weights);
    EXPECT_EQ(zolt::test::first_bit_difference(visited.data(), expected.data(), visited.size()), "")
        << static_cast<int>(weights);
  }
}

// A visitor that returns false stops the visit at once; one that returns
// true to the end sees every pair, as a visitor without a result does.
TEST(InstancePairs, VisitorCanStop) {
  const zolt::InstanceId id{zolt::WeightType::II, 30, 7u, 2};
  for (const std::uint64_t stop :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{200}, zolt::pair_count(30) - 1}) {
    std::uint64_t calls = 0;
    const bool finished = zolt::for_each_pair(id, [&](int, int, double) { return calls++ != stop; });
    EXPECT_FALSE(finished) << stop;
    EXPECT_EQ(calls, stop + 1) << stop;
  }
  std::uint64_t calls = 0;
  EXPECT_TRUE(zolt::for_each_pair(id, [&](int, int, double) { return ++calls > 0; }));
  EXPECT_EQ(calls, zolt::pair_count(30));
}

TEST(InstancePairs, Count) {
  const std::pair<int, std::uint64_t> cases[] = {
      {-1, 0}, {0, 0},          {1, 0},           {2, 1},
      {3, 3},  {3000, 4498500}, {5000, 12497500}, {2147483647, 2305843005992468481u}};
  for (const auto& [N, pairs] : cases) EXPECT_EQ(zolt::pair_count(N), pairs) << N;
}

}  // namespace
