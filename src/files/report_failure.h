// SPDX-License-Identifier: MIT
// How the programs (the fixed programs and zolt) end on a failure. Not in
// the library's API: a library never prints.
#pragma once

#include <string_view>

namespace zolt::detail {

// For the catch (...) of a program's main: prints "<program>: <message of
// the exception being handled>" on standard error and returns 1, the exit
// status of a failure.
int report_failure(std::string_view program) noexcept;

}  // namespace zolt::detail
