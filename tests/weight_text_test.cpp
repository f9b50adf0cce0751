// SPDX-License-Identifier: MIT
#include "zolt/weight_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/reference_text.h"
#include "zolt/weight.h"

namespace {

using zolt::WeightType;
using zolt::test::reference_weight_text;

// Compares zolt::weight_text with reference_weight_text over both types, all magnitude indexes and
// both signs, then pins chosen weights to literal texts and counts the magnitudes that print as
// 10.00. The sweep finds any disagreement between the two formatters; the literals hold even if
// both were wrong in the same way.
TEST(WeightText, EveryWeightOfBothTypesMatchesTheReference) {
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
      for (const int sign_draw : {0, 1}) {
        const double w = zolt::weight(type, {sign_draw, k});
        ASSERT_EQ(zolt::weight_text(w), reference_weight_text(w))
            << "type " << zolt::type_name(type) << ", k = " << k << ", sign draw " << sign_draw;
      }
    }
  }
}

struct Named {
  double w;
  // Right-aligned in at least five characters: 0.125 gives a leading blank, while -10.00 needs six
  // and widens the text.
  const char* text;
};

TEST(WeightText, NamedCases) {
  auto m = [](WeightType t, int k) { return zolt::magnitude(t, k); };
  const Named cases[] = {
      {0.125, " 0.13"},  // exactly halfway: away from zero
      {5.125, " 5.13"},
      {-0.625, "-0.63"},
      {m(WeightType::I, 315), " 0.11"},  // 0.10499999999999999611: 17 digits reach the half
      {m(WeightType::I, 3225), " 1.08"},
      {m(WeightType::II, 4110), " 5.68"},  // 5.68499999999999960920: 17 digits stay below
      {m(WeightType::I, 165), " 0.06"},
      {m(WeightType::I, 29985), " 9.99"},  // exactly 9.995 as a fraction, stored just below
      {m(WeightType::I, 29986), "10.00"},
      {-m(WeightType::I, 29999), "-10.00"},
      {m(WeightType::II, 29970), " 9.99"},
      {m(WeightType::II, 29971), "10.00"},
      {-0.0, "-0.00"},
      {0.0, " 0.00"},
      {-m(WeightType::I, 14), "-0.00"},
      {-m(WeightType::I, 15), "-0.01"},
      {m(WeightType::II, 0), " 5.00"},
      {-m(WeightType::II, 0), "-5.00"},
      {123.456, "123.46"},
      {-1e20, "-100000000000000000000.00"},
      {std::numeric_limits<double>::infinity(), "  inf"},
      {-std::numeric_limits<double>::infinity(), " -inf"},
      {std::nan(""), "  nan"},
  };
  for (const Named& c : cases) EXPECT_EQ(zolt::weight_text(c.w), c.text) << "for " << c.w;
}

TEST(WeightText, OnlyTheLargestMagnitudesReachTen) {
  for (const auto& [type, count] : {std::pair{WeightType::I, 14}, std::pair{WeightType::II, 29}}) {
    int tens = 0;
    for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
      if (zolt::weight_text(zolt::magnitude(type, k)) == "10.00") {
        ++tens;
        // Together with the exact count below, this shows that the tens are the top indexes
        // without a gap.
        EXPECT_GE(k, zolt::kMagnitudeCount - count);
      }
    }
    EXPECT_EQ(tens, count) << "type " << zolt::type_name(type);
  }
}

}  // namespace
