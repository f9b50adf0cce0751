// SPDX-License-Identifier: MIT
// How the library and the programs report a failed system call.
#pragma once

#include <string_view>

namespace zolt::detail {

// Throws zolt::SystemError "<what> <path>: <strerror(err)>", e.g. "cannot
// open QORI1_3000.txt: Permission denied", its code() err.
[[noreturn]] void throw_system_error(std::string_view what, std::string_view path, int err);

}  // namespace zolt::detail
