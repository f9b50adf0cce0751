// SPDX-License-Identifier: MIT
#include "zolt/weight.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <set>

#include "zolt/rng.h"

namespace {

using zolt::WeightType;

// True when d is the double nearest to num/den, decided in exact integer
// arithmetic: with d = M * 2^E, |d - num/den| = |M*den - num*2^-E| * 2^E / den,
// to be compared with half the gap to the neighbour on that side. Within
// two ulps the difference M*den - num*2^-E is below 2 den in magnitude, so
// its value modulo 2^64 gives it exactly.
bool is_nearest(double d, std::int64_t num, std::int64_t den) {
  int exp = 0;
  const double frac = std::frexp(d, &exp);
  const auto M = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  const int E = exp - 53;
  if (E >= 0 || -E > 64) return false;  // all magnitudes here are in (2^-12, 10)
  if (std::fabs(d - static_cast<double>(num) / static_cast<double>(den)) > std::ldexp(2.0, E)) return false;
  const std::uint64_t scaled_num = -E == 64 ? 0 : static_cast<std::uint64_t>(num) << -E;
  const auto diff = static_cast<std::int64_t>(M * static_cast<std::uint64_t>(den) - scaled_num);
  if (diff == 0) return true;
  const std::int64_t dist = diff < 0 ? -diff : diff;
  if (diff < 0) return 2 * dist < den;  // num/den above d: the gap is one ulp
  const bool power_of_two = M == (std::uint64_t{1} << 52);
  return (power_of_two ? 4 : 2) * dist < den;  // below d: half an ulp at a power of two
}

TEST(Weight, EveryMagnitudeIsTheNearestDouble) {
  for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
    const double one = zolt::magnitude(WeightType::I, k);
    const double two = zolt::magnitude(WeightType::II, k);
    if (k > 0) {
      ASSERT_TRUE(is_nearest(one, k, 3000)) << "type I, k = " << k;
    }
    ASSERT_TRUE(is_nearest(two, 30000 + k, 6000)) << "type II, k = " << k;
  }
  EXPECT_EQ(zolt::magnitude(WeightType::I, 0), 0.0);
}

// The stored weights are those of the extended-precision evaluation order:
// type I k / 30000 * sign * 10, type II (k / 30000 * 5 + 5) * sign, every step
// in a 64-bit significand, then one rounding to double.
TEST(Weight, MatchesTheExtendedPrecisionEvaluation) {
  if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double is not the x87 extended format here";
  for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
    for (const int sign_draw : {0, 1}) {
      const long double sign = (sign_draw & 1) != 0 ? 1.0L : -1.0L;
      const long double kk = k;
      const auto one = static_cast<double>(kk / 30000.0L * sign * 10.0L);
      const auto two = static_cast<double>((kk / 30000.0L * 5.0L + 5.0L) * sign);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(zolt::weight(WeightType::I, {sign_draw, k})),
                std::bit_cast<std::uint64_t>(one))
          << "type I, k = " << k << ", sign draw " << sign_draw;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(zolt::weight(WeightType::II, {sign_draw, k})),
                std::bit_cast<std::uint64_t>(two))
          << "type II, k = " << k << ", sign draw " << sign_draw;
    }
  }
}

TEST(Weight, NamedValues) {
  EXPECT_EQ(zolt::magnitude(WeightType::I, 1), 0.0003333333333333333);
  EXPECT_EQ(zolt::magnitude(WeightType::I, 375), 0.125);
  EXPECT_EQ(zolt::magnitude(WeightType::II, 1500), 5.25);
  EXPECT_EQ(zolt::magnitude(WeightType::I, 29999), 9.999666666666666);
  EXPECT_EQ(zolt::magnitude(WeightType::II, 29999), 9.999833333333333);
  EXPECT_EQ(zolt::weight(WeightType::II, {0, 0}), -5.0);
  EXPECT_EQ(zolt::weight(WeightType::II, {1, 0}), 5.0);
  // The magnitude draw is reduced modulo 30000; only the sign draw's low bit counts.
  EXPECT_EQ(zolt::weight(WeightType::I, {3, 30001}), zolt::magnitude(WeightType::I, 1));
  EXPECT_EQ(zolt::weight(WeightType::I, {32766, 1}), -zolt::magnitude(WeightType::I, 1));
}

TEST(Weight, NegativeZeroFromAnEvenSignDraw) {
  const double neg = zolt::weight(WeightType::I, {2, 0});
  const double pos = zolt::weight(WeightType::I, {1, 0});
  EXPECT_TRUE(std::signbit(neg));
  EXPECT_FALSE(std::signbit(pos));
  EXPECT_EQ(neg, 0.0);
}

TEST(Weight, MagnitudesAreDistinctAndBelowTen) {
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    std::set<double> seen;
    for (int k = 0; k < zolt::kMagnitudeCount; ++k) seen.insert(zolt::magnitude(type, k));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(zolt::kMagnitudeCount));
    EXPECT_LT(*seen.rbegin(), 10.0);
  }
  EXPECT_GE(zolt::magnitude(WeightType::II, 0), 5.0);
}

// Names and types map both ways, exactly: a name in another case or with
// blanks is no type (the command and Python fold case themselves).
TEST(Weight, TypeNames) {
  EXPECT_EQ(zolt::type_name(WeightType::I), "I");
  EXPECT_EQ(zolt::type_name(WeightType::II), "II");
  for (const zolt::WeightTypeName& t : zolt::kWeightTypeNames) {
    EXPECT_EQ(zolt::weight_type_named(t.name), t.type) << t.name;
  }
  for (const char* other : {"", "i", "III", "I ", "1", "2"}) {
    EXPECT_EQ(zolt::weight_type_named(other), std::nullopt) << "'" << other << "'";
  }
}

// The first pairs of the run seeded with 3000, type I, as its first file
// shows them: 3.08, -1.49, -9.42. Taking the magnitude draw first would give
// -3.28, -1.77 and -6.53.
TEST(Weight, DrawPairTakesTheSignDrawFirst) {
  zolt::Rng rng(3000);
  const zolt::PairDraws first = zolt::draw_pair(rng);
  EXPECT_EQ(first.sign, 9835);
  EXPECT_EQ(first.magnitude, 9226);
  EXPECT_EQ(zolt::weight(WeightType::I, first), zolt::magnitude(WeightType::I, 9226));
  EXPECT_EQ(zolt::weight(WeightType::I, zolt::draw_pair(rng)), -zolt::magnitude(WeightType::I, 4474));
  EXPECT_EQ(zolt::weight(WeightType::I, zolt::draw_pair(rng)), -zolt::magnitude(WeightType::I, 28274));
  zolt::Rng plain(3000);
  for (int n = 0; n < 3 * zolt::kDrawsPerPair; ++n) plain.next();
  EXPECT_EQ(rng.state(), plain.state());
}

}  // namespace
