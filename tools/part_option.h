// SPDX-License-Identifier: MIT
// --part K/M as split -n l/K/M writes it, and the names of part files.
#pragma once

#include <optional>
#include <string>

namespace zolt::tool {

struct Part {
  int k;  // 1 ... m
  int m;
};

// K/M with decimal K and M, 1 <= K <= M <= 2^31 - 1, or nothing.
std::optional<Part> parse_part(const std::string& text);

// The name of part K of M of the file `name`: QORI1_5000.txt.part-07-of-64,
// K padded to the digits of M so that the parts sort in order.
std::string part_file_name(const std::string& name, Part part);

}  // namespace zolt::tool
