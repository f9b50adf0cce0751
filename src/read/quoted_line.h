// SPDX-License-Identifier: MIT
// A line of a file as messages show it: quoted, cut to a readable length,
// every byte that is not printable ASCII escaped (CR as \r, LF as \n, TAB as
// \t, others as \xHH), so that two lines that differ never look alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolt::detail {

inline constexpr std::size_t kQuotedBytes = 60;

std::string quoted_line(std::string_view line, std::size_t max_bytes = kQuotedBytes);

}  // namespace zolt::detail
