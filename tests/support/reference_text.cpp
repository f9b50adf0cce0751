// SPDX-License-Identifier: MIT
#include "support/reference_text.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace zolt::test {

namespace {

// Decimal digits, most significant first.
std::string times(std::string digits, int factor) {
  // Works from the last digit up. "25" times 5: 5 * 5 = 25 writes 5 and carries 2, then 2 * 5 + 2
  // = 12 writes 2 and carries 1, which the second loop puts in front: "125".
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int v = (*it - '0') * factor + carry;
    *it = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  while (carry > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  return digits;
}

// Adds one unit at position `at` (0 = first digit); may grow by a digit.
void add_one_at(std::string& digits, std::size_t& at) {
  // d stops just after the first digit that is not 9. "199" at 2 becomes "200"; "99" at 1 becomes
  // "100", and `at` moves to 2 so that it still names the same decimal place.
  std::size_t d = at + 1;
  while (d > 0 && digits[d - 1] == '9') digits[--d] = '0';
  if (d == 0) {
    digits.insert(digits.begin(), '1');
    ++at;
  } else {
    ++digits[d - 1];
  }
}

}  // namespace

std::string reference_weight_text(double w) {
  const bool negative = std::signbit(w);
  int exp = 0;
  const double frac = std::frexp(std::fabs(w), &exp);
  // For a finite w other than zero, frac lies in [0.5, 1), so scaling by 2^53 gives a whole number
  // with no bit lost.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  const int e = exp - 53;  // |w| = mantissa * 2^e

  // |w| = digits / 10^fraction_digits exactly.
  std::string digits = std::to_string(mantissa);
  int fraction_digits = 0;
  // 2^e with a negative e equals 5^-e / 10^-e, so multiplying by five and moving the point is
  // exact. For 0.5 the mantissa is 2^52 and e is -53, which gives 5 * 10^52 over 10^53.
  for (int n = 0; n < -e; ++n) digits = times(digits, 5);
  for (int n = 0; n < e; ++n) digits = times(digits, 2);
  if (e < 0) fraction_digits = -e;
  // The last rounding looks at the third place, so there must be one.
  while (fraction_digits < 3) {
    digits += '0';
    ++fraction_digits;
  }
  while (static_cast<int>(digits.size()) <= fraction_digits) digits.insert(digits.begin(), '0');

  // 17 significant digits, ties to even.
  const std::size_t first = digits.find_first_not_of('0');
  // Zero has no first digit, and up to 17 digits need no rounding.
  if (first != std::string::npos && first + 17 < digits.size()) {
    std::size_t last = first + 16;  // last kept digit
    const std::string rest = digits.substr(last + 1);
    const bool above_half =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    for (std::size_t d = last + 1; d < digits.size(); ++d) digits[d] = '0';
    if (above_half || (half && (digits[last] - '0') % 2 == 1)) add_one_at(digits, last);
  }

  // Two places, halves away from zero.
  std::size_t hundredths = digits.size() - static_cast<std::size_t>(fraction_digits) + 1;
  const bool up = digits[hundredths + 1] >= '5';
  digits.resize(hundredths + 1);
  if (up) add_one_at(digits, hundredths);
  // Counted from the end, since the carry may have added a digit: "999" becomes "1000", read as
  // 10.00.
  const std::string whole = digits.substr(0, digits.size() - 2);
  // A whole part of zeros gives npos, and the minimum then keeps its last zero.
  const std::size_t lead = std::min(whole.find_first_not_of('0'), whole.size() - 1);
  std::string text;
  if (negative) text += '-';
  text.append(whole, lead);
  text += '.';
  text.append(digits, digits.size() - 2, 2);
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

std::string reference_lines(int N, const double* const* rows) {
  std::string text;
  for (int i = 0; i < N; ++i) {
    for (int j = i + 1; j < N; ++j) {
      text += std::to_string(i + 1);
      text += "   ";
      text += std::to_string(j + 1);
      text += "   ";
      text += reference_weight_text(rows[i][j]);
      text += " \r\n";
    }
  }
  return text;
}

}  // namespace zolt::test
