// SPDX-License-Identifier: MIT
#include "draw/weight_cents.h"

#include <bit>
#include <cstdint>

#include "common/wide_multiply.h"

namespace zolt::detail {

namespace {

// Whether the stored double nearest to half a cent above `whole` cents is
// written with whole + 1 cents. The text takes the double x to 17
// significant digits first, so it rounds up exactly when those digits are
// at least the half cent h = (2 whole + 1) / 200; in units of the 17th
// digit both are whole numbers, compared here exactly.
constexpr bool half_cent_rounds_up(std::size_t whole) {
  const double x = static_cast<double>(60 * whole + 30) / 6000.0;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - static_cast<int>(bits >> 52);  // x = significand / 2^shift, 0 < shift < 64
  // 10^e <= h < 10^(e + 1); no h lies near a power of ten, so x has the same e.
  const std::uint64_t odd = 2 * whole + 1;
  const int e = odd >= 200 ? 0 : odd >= 20 ? -1 : odd >= 2 ? -2 : -3;
  std::uint64_t scale = 1;  // 10^(16 - e) < 2^64: the 17th significant digit becomes the units
  for (int n = 0; n < 16 - e; ++n) scale *= 10;
  const Wide product = multiply(significand, scale);
  const std::uint64_t unit = std::uint64_t{1} << shift;
  // 17 digits: product >> shift fits in 64 bits.
  std::uint64_t digits = (product.high << (64 - shift)) | (product.low >> shift);
  const std::uint64_t rest = product.low & (unit - 1);
  if (2 * rest > unit || (2 * rest == unit && (digits & 1) != 0)) ++digits;
  // 10^(16 - e) is a multiple of 200.
  return digits >= odd * (scale / 200);
}

constexpr std::array<std::uint16_t, kSteps> step_cents() {
  std::array<bool, kCentsCount> half_up{};
  for (std::size_t whole = 0; whole + 1 < kCentsCount; ++whole) half_up[whole] = half_cent_rounds_up(whole);
  std::array<std::uint16_t, kSteps> cents{};
  for (std::size_t j = 0; j < kSteps; ++j) {
    const std::size_t whole = j / 60;
    const std::size_t rest = j % 60;
    cents[j] = static_cast<std::uint16_t>(whole + (rest > 30 || (rest == 30 && half_up[whole]) ? 1 : 0));
  }
  return cents;
}

}  // namespace

constinit const std::array<std::uint16_t, kSteps> kStepCents = step_cents();

}  // namespace zolt::detail
