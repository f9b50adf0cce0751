// SPDX-License-Identifier: MIT
// --part K/M as split -n l/K/M writes it, and the names of part files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// What a part's file name says: the name of the whole file before
// ".part-K-of-M" (a folder too, when `path` has one) and the part. Nothing
// for a name without such an end.
struct PartFileName {
  std::string_view whole;
  Part part;
};
std::optional<PartFileName> parse_part_file_name(std::string_view path);

}  // namespace zolt::tool
