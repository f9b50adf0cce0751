// SPDX-License-Identifier: MIT
// The weight text written into a buffer of the caller's, for making lines
// without a string per weight. The rules are those of weight_text().
#pragma once

#include <cstddef>

namespace zolt::detail {

// Longest text format_weight() can produce, for the largest finite doubles.
inline constexpr std::size_t kMaxWeightText = 320;

// Writes the text of `w` to `out`, which has room for kMaxWeightText chars,
// with no terminator, and returns its length.
std::size_t format_weight(double w, char* out);

}  // namespace zolt::detail
