// SPDX-License-Identifier: MIT
#include "instance_set.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <set>
#include <sstream>

namespace zolt::tool {

namespace {

// Turns text such as 1,3,5-7 into instance numbers. number() reads one bound, and parse() splits
// at commas and gathers the runs in a set, which sorts them and drops repeats.
// parse_instance_list() has the whole text checked first, then parses part by part to keep the
// written order.
constexpr long long kMaxCount = 1 << 20;  // a guard against "1-2000000000"

const char* const kNotASet = "is not a list of instance numbers from 1 upward, such as 7, 1-10 or 1,3,5-7";

// A number from 1 to INT_MAX; nothing, and why in `problem`, otherwise.
std::optional<int> number(const std::string& text, std::string& problem) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars() reads past all the digits even when they overflow, so an end at the end of the
  // text means a well-formed number that is merely too large.
  if (error == std::errc::result_out_of_range && end == text.data() + text.size() && text[0] != '-') {
    problem = "is out of range: instance numbers run from 1 to " + std::to_string(INT_MAX);
    return std::nullopt;
  }
  if (error != std::errc() || end != text.data() + text.size() || value < 1) {
    problem = kNotASet;
    return std::nullopt;
  }
  return value;
}

std::optional<std::vector<int>> parse(const std::string& text, std::string& problem) {
  std::set<int> numbers;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    const auto dash = part.find('-');
    const auto low = number(part.substr(0, dash), problem);
    // Of "1-2-3" the high bound is "2-3", which number() refuses.
    const auto high = dash == std::string::npos ? low : number(part.substr(dash + 1), problem);
    if (!low || !high) return std::nullopt;
    // 1-1048576 differs by 1048575 and passes; 1-1048577 is refused.
    if (*low > *high || static_cast<long long>(*high) - *low >= kMaxCount) {
      problem =
          *low > *high ? kNotASet : "spans more than " + std::to_string(kMaxCount) + " instance numbers";
      return std::nullopt;
    }
    // A long long counter can step past INT_MAX when that is the high bound.
    for (long long n = *low; n <= *high; ++n) numbers.insert(static_cast<int>(n));
  }
  // getline() yields no empty part after a last comma, so "1," is caught here.
  if (numbers.empty() || text.empty() || text.back() == ',') {
    problem = kNotASet;
    return std::nullopt;
  }
  return std::vector<int>(numbers.begin(), numbers.end());
}

}  // namespace

std::optional<std::vector<int>> parse_instance_set(const std::string& text) {
  std::string problem;
  return parse(text, problem);
}

std::optional<std::vector<int>> parse_instance_list(const std::string& text) {
  if (!parse_instance_set(text)) return std::nullopt;
  std::vector<int> numbers;
  std::stringstream parts(text);
  for (std::string part; std::getline(parts, part, ',');) {
    const auto run = parse_instance_set(part);
    if (!run) return std::nullopt;  // never: every part of a valid list is one
    numbers.insert(numbers.end(), run->begin(), run->end());
  }
  return numbers;
}

std::string instance_set_problem(const std::string& text) {
  std::string problem;
  parse(text, problem);
  return problem;
}

}  // namespace zolt::tool
