// SPDX-License-Identifier: MIT
#include "zolt/weight_text.h"

#include <array>

#include "text/format_weight.h"

namespace zolt {

// Formats a weight in a fixed stack buffer, then copies only the written characters out.
std::string weight_text(double w) {
  std::array<char, detail::kMaxWeightText> buffer{};
  return {buffer.data(), detail::format_weight(w, buffer.data())};
}

}  // namespace zolt
