// SPDX-License-Identifier: MIT
#include "decimal.h"

#include <charconv>

namespace zolt::tool {

namespace {

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

DecimalCheck check_decimal(std::string_view text, std::uint64_t low, std::uint64_t high) {
  std::string quoted;  // appended piece by piece: g++ 12 warns falsely on "'" + text
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  const std::string range =
      quoted + " is not in the range " + std::to_string(low) + " to " + std::to_string(high);
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (!all_digits(digits)) return {false, quoted + " is not a number"};
  if (negative) return {false, range};
  std::uint64_t value = 0;
  // from_chars reads decimal only; digits beyond 64 bits are out of range.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < low || value > high) {
    return {false, range};
  }
  return {true, std::to_string(value)};
}

}  // namespace zolt::tool
