// SPDX-License-Identifier: MIT
#include "read/quoted_line.h"

#include "zolt/error.h"

namespace zolt::detail {

// Cuts the line before escaping it, so max_bytes counts raw input bytes; dots mark a cut.
std::string quoted_line(std::string_view line, std::size_t max_bytes) {
  std::string out = "'";
  out += printable(line.substr(0, max_bytes));
  out += line.size() > max_bytes ? "...'" : "'";
  return out;
}

}  // namespace zolt::detail
