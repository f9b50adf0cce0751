// SPDX-License-Identifier: MIT
#include "stats/hundredths_moments.h"

#include <cmath>
#include <limits>

#include "common/wide_multiply.h"
#include "stats/exact_sum.h"

namespace zolt::detail {

namespace {

// The double nearest to a 128-bit number: its four 32-bit parts are exact
// doubles, and their exact sum is rounded once.
double nearest_double(Wide x) {
  ExactSum sum;
  sum.add(std::ldexp(static_cast<double>(x.high >> 32), 96));
  sum.add(std::ldexp(static_cast<double>(x.high & 0xFFFFFFFF), 64));
  sum.add(std::ldexp(static_cast<double>(x.low >> 32), 32));
  sum.add(static_cast<double>(x.low & 0xFFFFFFFF));
  return sum.result();
}

}  // namespace

std::optional<HundredthsMoments> hundredths_moments(const WeightTally& tally, std::uint64_t pairs) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // s1 = sum of c, s2 = sum of c^2 over the weights of c hundredths.
  std::int64_t s1 = 0;
  std::uint64_t s2 = 0;
  for (long c = -WeightTally::kMaxCents; c <= WeightTally::kMaxCents; ++c) {
    const std::uint64_t n = tally.count_of_hundredths(c);
    if (n == 0 || c == 0) continue;
    const auto square = static_cast<std::uint64_t>(c * c);
    // |s1| <= s2, so s1 cannot overflow while s2 does not.
    if (n > (kMax / 2 - s2) / square) return std::nullopt;
    s2 += n * square;
    s1 += static_cast<std::int64_t>(n) * c;
  }
  // s1 and 100 pairs are exact doubles (|s1| <= 9999 pairs < 2^53), so the
  // sum and the mean are each one correctly rounded division of exact
  // values.
  if (pairs >= (std::uint64_t{1} << 53) / 10000) return std::nullopt;
  const auto hundred_pairs = 100.0 * static_cast<double>(pairs);
  HundredthsMoments m;
  m.sum = static_cast<double>(s1) / 100.0;
  m.mean = static_cast<double>(s1) / hundred_pairs;
  // (100 pairs sd)^2 = pairs s2 - s1^2, exact in 128 bits (never negative,
  // by Cauchy-Schwarz); its root is rounded three times (the number, the
  // root, the division), within two units in the last place.
  const auto magnitude = static_cast<std::uint64_t>(s1 < 0 ? -s1 : s1);
  const Wide spread = subtract(multiply(pairs, s2), multiply(magnitude, magnitude));
  m.standard_deviation = std::sqrt(nearest_double(spread)) / hundred_pairs;
  return m;
}

}  // namespace zolt::detail
