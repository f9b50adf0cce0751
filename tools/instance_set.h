// SPDX-License-Identifier: MIT
// Sets of instance numbers as users write them: "7", "1-10", "1,3,5-7".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zolt::tool {

// The numbers in increasing order without repeats, or nothing when the text
// is not such a list of numbers from 1 upward (at most 2^31 - 1).
std::optional<std::vector<int>> parse_instance_set(const std::string& text);

// The same numbers in the order written, repeats kept ("3,1-2,1" gives 3,
// 1, 2, 1), for numbers that pair with other things in order; nothing when
// parse_instance_set() gives nothing.
std::optional<std::vector<int>> parse_instance_list(const std::string& text);

// Why parse_instance_set() gives nothing, after the quoted text: "is out of
// range: instance numbers run from 1 to 2147483647", ...; "" when it gives
// the numbers.
std::string instance_set_problem(const std::string& text);

}  // namespace zolt::tool
