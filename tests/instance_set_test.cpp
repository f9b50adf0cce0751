// SPDX-License-Identifier: MIT
#include "instance_set.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of texts through two parsers of numbers and ranges: the set comes back ascending
// without repeats, the list as written, and a text refused gives nullopt, not a partial result.
TEST(InstanceSet, Parses) {
  using V = std::vector<int>;
  // Both ends of int are probed: 2147483647 passes, 2147483648 does not. The range 1-2000000000 is
  // refused although each end fits an int.
  const std::pair<const char*, std::optional<V>> cases[] = {
      {"7", V{7}},
      {"1-10", V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"1,3,5-7", V{1, 3, 5, 6, 7}},
      {"3,1,3", V{1, 3}},
      {"2147483647", V{2147483647}},
      {"0", std::nullopt},
      {"-3", std::nullopt},
      {"5-2", std::nullopt},
      {"1,,2", std::nullopt},
      {"1,", std::nullopt},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"1-2000000000", std::nullopt},
      {"2147483648", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(zolt::tool::parse_instance_set(text), expected) << text;
}

// In the order written, repeats kept; what the set refuses, refused.
TEST(InstanceSet, ListsKeepTheirOrder) {
  using V = std::vector<int>;
  // One bad item voids the text: 7-5,1 gives nothing, though its 1 is valid.
  const std::pair<const char*, std::optional<V>> cases[] = {
      {"7", V{7}},
      {"3,1", V{3, 1}},
      {"5-7,1,1", V{5, 6, 7, 1, 1}},
      {"1-3", V{1, 2, 3}},
      {"3,1,", std::nullopt},
      {"2,0", std::nullopt},
      {"7-5,1", std::nullopt},
      {"1-2000000000", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(zolt::tool::parse_instance_list(text), expected) << text;
}

}  // namespace
