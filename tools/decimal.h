// SPDX-License-Identifier: MIT
// Whole numbers as users type them on the command line: decimal digits and
// nothing else, so that "010" is ten and "0x10" is refused, whatever the
// option parser's own conversion would make of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolt::tool {

// The number `text` holds, in canonical decimal ("010" gives "10"), or a
// problem: "'abc' is not a number", "'0' is not in the range 1 to 9".
// A minus sign before digits makes a number below every range here.
struct DecimalCheck {
  bool ok;
  std::string text;  // the canonical number when ok, else the problem
};
DecimalCheck check_decimal(std::string_view text, std::uint64_t low, std::uint64_t high);

}  // namespace zolt::tool
