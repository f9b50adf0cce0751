// SPDX-License-Identifier: MIT
#include "text/format_weight.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zolt::detail {

namespace {

constexpr int kSignificant = 17;

std::size_t right_align(const char* text, std::size_t length, char* out) {
  constexpr std::size_t kWidth = 5;
  const std::size_t pad = length < kWidth ? kWidth - length : 0;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, text, length);
  return pad + length;
}

}  // namespace

std::size_t format_weight(double w, char* out) {
  std::array<char, kMaxWeightText> text{};
  std::size_t n = 0;
  if (std::signbit(w)) text[n++] = '-';
  const double m = std::fabs(w);
  if (std::isnan(w) || std::isinf(w)) {
    const char* word = std::isnan(w) ? "nan" : "inf";
    if (std::isnan(w)) n = 0;
    std::memcpy(text.data() + n, word, 3);
    return right_align(text.data(), n + 3, out);
  }

  // d.dddddddddddddddde[+-]x: the 17 significant digits and the exponent.
  std::array<char, 32> sci{};
  const auto result =
      std::to_chars(sci.data(), sci.data() + sci.size(), m, std::chars_format::scientific, kSignificant - 1);
  const char* e = std::find(sci.data(), result.ptr, 'e');
  const int exponent = std::atoi(e + 1);
  std::array<char, kSignificant> digits{};
  digits[0] = sci[0];
  std::memcpy(digits.data() + 1, sci.data() + 2, kSignificant - 1);

  // Digit d (0-based) has the place value 10^(exponent - d); the hundredths
  // are digit exponent + 2, the digit that decides the rounding is the next.
  const int last = exponent + 2;
  std::array<char, 340> cents{};  // |w| * 100 truncated, as decimal digits
  std::size_t count = 0;
  for (int d = 0; d <= last; ++d) cents[count++] = d < kSignificant ? digits[d] : '0';
  const int decider = last + 1;
  if (decider >= 0 && decider < kSignificant && digits[decider] >= '5') {
    std::size_t d = count;
    while (d > 0 && cents[d - 1] == '9') cents[--d] = '0';
    if (d == 0) {
      std::memmove(cents.data() + 1, cents.data(), count++);
      cents[0] = '1';
    } else {
      ++cents[d - 1];
    }
  }
  // At least "0.00": pad on the left to three digits.
  while (count < 3) {
    std::memmove(cents.data() + 1, cents.data(), count++);
    cents[0] = '0';
  }
  std::memcpy(text.data() + n, cents.data(), count - 2);
  n += count - 2;
  text[n++] = '.';
  text[n++] = cents[count - 2];
  text[n++] = cents[count - 1];
  return right_align(text.data(), n, out);
}

}  // namespace zolt::detail
