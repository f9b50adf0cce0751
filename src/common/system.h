// SPDX-License-Identifier: MIT
// What the library asks of the system beyond files, behind one interface:
// system_posix.cpp and system_windows.cpp (which also hold the huge-page
// advice of huge_pages.h).
#pragma once

#include <string>

namespace zolt::detail {

// The CPUs this process may run on, at least 1.
unsigned cpu_count() noexcept;

// "SIGINT" for SIGINT, or "signal N" for a number the system has no name for.
std::string signal_name(int sig);

}  // namespace zolt::detail
