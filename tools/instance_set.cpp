// SPDX-License-Identifier: MIT
#include "instance_set.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <set>
#include <sstream>

namespace zolt::tool {

namespace {

std::optional<int> number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<int>> parse_instance_set(const std::string& text) {
  std::set<int> numbers;
  std::stringstream parts(text);
  std::string part;
  constexpr long long kMaxCount = 1 << 20;  // a guard against "1-2000000000"
  while (std::getline(parts, part, ',')) {
    const auto dash = part.find('-');
    const auto low = number(part.substr(0, dash));
    const auto high = dash == std::string::npos ? low : number(part.substr(dash + 1));
    if (!low || !high || *low > *high || static_cast<long long>(*high) - *low >= kMaxCount)
      return std::nullopt;
    for (long long n = *low; n <= *high; ++n) numbers.insert(static_cast<int>(n));
  }
  if (numbers.empty() || text.empty() || text.back() == ',') return std::nullopt;
  return std::vector<int>(numbers.begin(), numbers.end());
}

}  // namespace zolt::tool
