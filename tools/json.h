// SPDX-License-Identifier: MIT
// The pieces of the command's JSON output.
#pragma once

#include <string>

namespace zolt::tool {

// The shortest decimal that reads back as `x`, as JSON and Python print it.
std::string shortest(double x);

// `s` as a JSON string: names may hold any byte but NUL.
std::string json_string(const std::string& s);

}  // namespace zolt::tool
