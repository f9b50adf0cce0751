#include "zolt/instance_pairs.h"

#include <gtest/gtest.h>

#include <string>

#include "support/instances.h"
#include "support/temp_dir.h"
#include "zolt/weight_text.h"

namespace {

// The visit of the pairs is the file, line for line.
TEST(InstancePairs, VisitIsTheFileOrder) {
  const zolt::InstanceId id{zolt::WeightType::I, 120, 42, 5};
  std::string visited;
  std::uint64_t count = 0;
  zolt::for_each_pair(id, [&](int i, int j, double w) {
    ++count;
    visited += std::to_string(i + 1) + "   " + std::to_string(j + 1) + "   " + zolt::weight_text(w) + " \r\n";
  });
  EXPECT_EQ(count, zolt::pair_count(id.N));
  EXPECT_EQ(zolt::test::first_difference(visited, zolt::test::plain_instance_text(id)), "");
}

TEST(InstancePairs, Count) {
  const std::pair<int, std::uint64_t> cases[] = {
      {-1, 0}, {0, 0},          {1, 0},           {2, 1},
      {3, 3},  {3000, 4498500}, {5000, 12497500}, {2147483647, 2305843005992468481u}};
  for (const auto& [N, pairs] : cases) EXPECT_EQ(zolt::pair_count(N), pairs) << N;
}

}  // namespace
