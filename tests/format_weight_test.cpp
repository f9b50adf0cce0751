// SPDX-License-Identifier: MIT
#include "text/format_weight.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "draw/weight_cents.h"
#include "support/reference_text.h"
#include "zolt/weight.h"

namespace {

using zolt::test::reference_weight_text;

// The text in a buffer of exactly kMaxWeightText chars, with guard bytes
// after it that must stay untouched.
std::string text(double w) {
  std::array<char, zolt::detail::kMaxWeightText + 8> buffer;
  buffer.fill('#');
  const std::size_t n = zolt::detail::format_weight(w, buffer.data());
  EXPECT_LE(n, zolt::detail::kMaxWeightText);
  for (std::size_t g = zolt::detail::kMaxWeightText; g < buffer.size(); ++g) EXPECT_EQ(buffer[g], '#');
  return {buffer.data(), n};
}

TEST(FormatWeight, ArbitraryDoublesMatchTheReference) {
  // The fixed seed draws the same weights on every run with the same library, so a failure can be
  // repeated.
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> near(-20.0, 20.0);
  for (int n = 0; n < 20000; ++n) {
    const double w = near(random);
    ASSERT_EQ(text(w), reference_weight_text(w)) << std::hexfloat << w;
  }
  // Any finite bit pattern, huge and tiny values included.
  for (int n = 0; n < 2000; ++n) {
    const double w = std::bit_cast<double>(random());
    // All 64 bits are random, so an exponent field of all ones, which means infinity or NaN, comes
    // up about once in 2048 draws and is passed over.
    if (!std::isfinite(w)) continue;
    ASSERT_EQ(text(w), reference_weight_text(w)) << std::hexfloat << w;
  }
  // 0.005, 0.015 and 99.995 have no exact double, so which way they round depends on the stored
  // value and not on the decimal digits written here. 1e15 + 0.125 is exact, a true tie between
  // .12 and .13.
  const double extremes[] = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             0.005,
                             0.015,
                             0.994999999999999995,
                             99.995,
                             1e15 + 0.125};
  for (const double w : extremes) EXPECT_EQ(text(w), reference_weight_text(w)) << std::hexfloat << w;
}

TEST(FormatWeight, TheWidestTextsFitTheBuffer) {
  for (const double w : {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                         -std::numeric_limits<double>::denorm_min()}) {
    EXPECT_EQ(text(w), reference_weight_text(w)) << std::hexfloat << w;
  }
  // A sign, 309 digits before the point, the point and two decimals: 1 + 309 + 1 + 2 = 313.
  EXPECT_EQ(text(-std::numeric_limits<double>::max()).size(), 313u);
}

// The two-decimal rounding is written twice on purpose: by the formatter,
// from the double's 17 significant digits, and by the table of cents made
// when the library is compiled (draw/weight_cents), which the drawn lines
// and the values read back take. They agree on every stored magnitude of
// both types, with either sign.
TEST(FormatWeight, AgreesWithTheStoredCentsOfEveryMagnitude) {
  auto cents_text = [](bool negative, int cents) {
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "%s%d.%02d", negative ? "-" : "", cents / 100, cents % 100);
    std::array<char, 16> padded{};
    std::snprintf(padded.data(), padded.size(), "%5s", digits.data());
    return std::string(padded.data());
  };
  for (const zolt::WeightType type : {zolt::WeightType::I, zolt::WeightType::II}) {
    for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
      const double m = zolt::magnitude(type, k);
      const int cents = zolt::detail::magnitude_cents(type, k);
      ASSERT_EQ(text(m), cents_text(false, cents)) << zolt::type_name(type) << ", k = " << k;
      ASSERT_EQ(text(-m), cents_text(true, cents)) << zolt::type_name(type) << ", k = " << k;
    }
  }
}

}  // namespace
