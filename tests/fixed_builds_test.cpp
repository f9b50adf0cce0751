// SPDX-License-Identifier: MIT
#include "zolt/fixed_builds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using zolt::WeightType;

// The lookups can be made when a program is compiled.
static_assert(zolt::find_build("ZOLT_instance_II_3000")->seed == 1000);
static_assert(!zolt::find_build("ZOLT_instance_III_3000").has_value());
static_assert(zolt::find_build(WeightType::I, 5000)->program == "ZOLT_instance_I_5000");

// The table holds together: each program is named after its own type and
// points, and both lookups find every build again, so that no two builds
// share a name or a type and size.
TEST(FixedBuilds, EachBuildIsFoundByItsNameAndByItsTypeAndSize) {
  std::set<std::pair<WeightType, int>> sizes;
  std::set<std::uint32_t> seeds;
  for (const zolt::Build& b : zolt::kBuilds) {
    const std::string expected_name =
        std::string("ZOLT_instance_") + std::string(zolt::type_name(b.type)) + "_" + std::to_string(b.N);
    EXPECT_EQ(b.program, expected_name);
    ASSERT_TRUE(zolt::find_build(b.program).has_value()) << b.program;
    EXPECT_EQ(zolt::find_build(b.program)->seed, b.seed) << b.program;
    ASSERT_TRUE(zolt::find_build(b.type, b.N).has_value()) << b.program;
    EXPECT_EQ(zolt::find_build(b.type, b.N)->program, b.program);
    sizes.insert({b.type, b.N});
    seeds.insert(b.seed);
  }
  EXPECT_EQ(sizes.size(), zolt::kBuilds.size());
  EXPECT_EQ(seeds.size(), zolt::kBuilds.size()) << "two builds would draw the same sequence";
}

TEST(FixedBuilds, UnknownBuildsAreNotFound) {
  for (const char* name : {"", "ZOLT_instance_I", "zolt_instance_I_3000", "ZOLT_instance_I_3000 ", "zolt"})
    EXPECT_FALSE(zolt::find_build(name).has_value()) << "'" << name << "'";
  for (const int N : {0, 1, 2999, 4000, 5001, -3000}) {
    EXPECT_FALSE(zolt::find_build(WeightType::I, N).has_value()) << N;
    EXPECT_FALSE(zolt::find_build(WeightType::II, N).has_value()) << N;
  }
}

}  // namespace
