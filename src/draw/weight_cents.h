// SPDX-License-Identifier: MIT
// The two-decimal value of every stored weight, in whole cents: the one
// rounding that the instance files' texts and the values read back from them
// share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "zolt/weight.h"

namespace zolt::detail {

// Both types' magnitudes are among the doubles nearest to j/6000 for
// 0 <= j < kSteps: type I at j = 2k, type II at j = 30000 + k.
inline constexpr std::size_t kSteps = std::size_t{2} * kMagnitudeCount;
constexpr std::size_t magnitude_step(WeightType type, int k) {
  return static_cast<std::size_t>(type == WeightType::I ? 2 * k : kMagnitudeCount + k);
}

// 0.00 to 10.00.
inline constexpr std::size_t kCentsCount = kSteps / 60 + 1;

// [j]: the cents of the text of the double nearest to j/6000, which is j/60
// rounded to whole cents; only where j/60 ends in exactly half a cent does
// the double decide, by its 17 significant digits as the text takes them.
// Made when the library is compiled; the weight text's unit tests hold it
// against the formatter for every stored magnitude.
extern const std::array<std::uint16_t, kSteps> kStepCents;

// The cents of the text of magnitude k of `type`.
inline std::uint16_t magnitude_cents(WeightType type, int k) { return kStepCents[magnitude_step(type, k)]; }

// The value of a text of `cents` hundredths, as a file is read: the double
// nearest to it (one correctly rounded division of two exact values), or
// the float nearest to it (the same in single precision; cents < 2^24 is
// exact), the sign applied, so that "-0.00" is negative zero.
template <class T>
T cents_value(int cents, bool negative) {
  if constexpr (std::is_integral_v<T>) {
    // The hundredths themselves; -0.00 is 0.
    return static_cast<T>(negative ? -cents : cents);
  } else {
    const T m = static_cast<T>(cents) / static_cast<T>(100);
    return negative ? -m : m;
  }
}

}  // namespace zolt::detail
