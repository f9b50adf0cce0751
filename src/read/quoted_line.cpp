// SPDX-License-Identifier: MIT
#include "read/quoted_line.h"

namespace zolt::detail {

std::string quoted_line(std::string_view line, std::size_t max_bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (const char c : line.substr(0, max_bytes)) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= ' ' && c <= '~') {
      out += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  out += line.size() > max_bytes ? "...'" : "'";
  return out;
}

}  // namespace zolt::detail
