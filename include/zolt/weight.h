// The weight rules: how the two draws of a pair become its signed weight.
#pragma once

#include <cfloat>
#include <optional>
#include <string_view>

namespace zolt {

// Magnitudes are computed with plain double divisions, which give the
// intended doubles only when double expressions are evaluated in double.
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
              "zolt needs double arithmetic evaluated in double precision (SSE2 or better)");

enum class WeightType { I, II };

// The magnitude draw is reduced modulo this count to the index k.
inline constexpr int kMagnitudeCount = 30000;

// The stored magnitude for index k (0 <= k < kMagnitudeCount): the double
// nearest to k/3000 (type I) or to (30000 + k)/6000 (type II). One correctly
// rounded division gives exactly that double on every IEEE 754 host.
constexpr double magnitude(WeightType type, int k) {
  return type == WeightType::I ? k / 3000.0 : (30000 + k) / 6000.0;
}

// The weight of a pair from its sign draw (odd: +, even: -) and its
// magnitude draw. Negation is exact, so an even sign draw with type I and
// k = 0 gives negative zero.
constexpr double weight(WeightType type, int sign_draw, int magnitude_draw) {
  const double m = magnitude(type, magnitude_draw % kMagnitudeCount);
  return (sign_draw & 1) != 0 ? m : -m;
}

// The index k whose magnitude is exactly |w|, if there is one.
std::optional<int> magnitude_index(WeightType type, double w);

// "I" or "II".
std::string_view type_name(WeightType type);

// Parses "I" or "II" (also "1" or "2"); nothing for anything else.
std::optional<WeightType> parse_type(std::string_view text);

}  // namespace zolt
