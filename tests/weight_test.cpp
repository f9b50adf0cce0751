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

// Arithmetic with a 64-bit significand, rounding to nearest with ties to
// even, in integers: the extended-precision evaluation on every host, not
// only where long double is the x87 format. A value is m * 2^e, with the
// top bit of m set.
struct Extended {
  std::uint64_t m;
  int e;
};

// (high * 2^64 + m) / 2^shift rounded to nearest even, for 1 <= shift <= 64
// and a result below 2^64; `carry` tells where rounding reached 2^64.
std::uint64_t rounded_shift(std::uint64_t high, std::uint64_t m, int shift, bool& carry) {
  const std::uint64_t dropped = shift == 64 ? m : m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  std::uint64_t kept = shift == 64 ? high : (high << (64 - shift)) | (m >> shift);
  if (dropped > half || (dropped == half && (kept & 1) != 0)) ++kept;
  carry = kept == 0;
  return kept;
}

// k / 30000 for 0 < k < 30000, by long division one bit at a time.
Extended divide(int k) {
  std::uint64_t rem = static_cast<std::uint64_t>(k);
  int e = -63;
  while (rem < 30000) rem *= 2, --e;
  std::uint64_t m = 0;
  for (int bit = 0; bit < 64; ++bit, rem *= 2) {
    m = m << 1 | (rem >= 30000 ? 1 : 0);
    if (rem >= 30000) rem -= 30000;
  }
  // The remainder, doubled, gives the next bit and whether more follow.
  const bool next = rem >= 30000;
  const bool more = rem != (next ? 30000 : 0);
  if (next && (more || (m & 1) != 0) && ++m == 0) return {std::uint64_t{1} << 63, e + 1};
  return {m, e};
}

// x * c for a small c.
Extended multiply(Extended x, std::uint64_t c) {
  const std::uint64_t low = (x.m & 0xFFFFFFFF) * c;
  const std::uint64_t middle = (x.m >> 32) * c + (low >> 32);
  const std::uint64_t high = middle >> 32;
  const std::uint64_t m = middle << 32 | (low & 0xFFFFFFFF);
  if (high == 0) return {m, x.e};
  const int shift = static_cast<int>(std::bit_width(high));
  bool carry = false;
  const std::uint64_t kept = rounded_shift(high, m, shift, carry);
  return carry ? Extended{std::uint64_t{1} << 63, x.e + shift + 1} : Extended{kept, x.e + shift};
}

// 5 + x for 0 <= x < 5, where x.m == 0 stands for zero. The sum lies in
// [5, 10): its unit is 2^-61 below 8 and 2^-60 from 8 on, where 5 is a whole
// number of units and even, so rounding x to the unit rounds the sum.
Extended add_five(Extended x) {
  // Whether the sum is 8 or more shows in whole units of 2^-60.
  const int shift60 = -60 - x.e;  // at least 1, as x < 5
  const std::uint64_t floor60 = x.m == 0 || shift60 >= 64 ? 0 : x.m >> shift60;
  const int e = (std::uint64_t{5} << 60) + floor60 >= (std::uint64_t{1} << 63) ? -60 : -61;
  const int shift = e - x.e;
  bool carry = false;
  // Below half a unit when it is shifted out whole.
  const std::uint64_t part = x.m == 0 || shift > 64 ? 0 : rounded_shift(0, x.m, shift, carry);
  const std::uint64_t sum = (std::uint64_t{5} << -e) + part;
  if (sum == 0) return {std::uint64_t{1} << 63, -60};  // rounded up to 8
  return {sum, e};
}

// The double nearest to x; x.m == 0 is zero.
double to_double(Extended x) {
  if (x.m == 0) return 0.0;
  bool carry = false;
  const std::uint64_t d = rounded_shift(0, x.m, 11, carry);
  return std::ldexp(static_cast<double>(d), x.e + 11);
}

// The stored weights are those of the extended-precision evaluation order:
// type I k / 30000 * sign * 10, type II (k / 30000 * 5 + 5) * sign, every step
// in a 64-bit significand, then one rounding to double. Negation is exact,
// so the magnitudes are rounded as they are; where long double is the x87
// format, the integer model above is held against it too.
TEST(Weight, MatchesTheExtendedPrecisionEvaluation) {
  for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
    const Extended ratio = k == 0 ? Extended{0, 0} : divide(k);
    const double one = to_double(k == 0 ? ratio : multiply(ratio, 10));
    const double two = to_double(add_five(k == 0 ? ratio : multiply(ratio, 5)));
    for (const int sign_draw : {0, 1}) {
      const bool negative = (sign_draw & 1) == 0;
      const auto bits = [&](double magnitude) {
        return std::bit_cast<std::uint64_t>(negative ? -magnitude : magnitude);
      };
      ASSERT_EQ(std::bit_cast<std::uint64_t>(zolt::weight(WeightType::I, {sign_draw, k})), bits(one))
          << "type I, k = " << k << ", sign draw " << sign_draw;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(zolt::weight(WeightType::II, {sign_draw, k})), bits(two))
          << "type II, k = " << k << ", sign draw " << sign_draw;
      if constexpr (LDBL_MANT_DIG == 64) {
        const long double sign = negative ? -1.0L : 1.0L;
        const long double kk = k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(kk / 30000.0L * sign * 10.0L)), bits(one))
            << "the model of type I, k = " << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>((kk / 30000.0L * 5.0L + 5.0L) * sign)),
                  bits(two))
            << "the model of type II, k = " << k;
      }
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
