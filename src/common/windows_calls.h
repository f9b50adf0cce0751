// SPDX-License-Identifier: MIT
// What the Windows side of the platform layer shares (built on Windows only):
// paths as the wide strings the system takes, and the system's error codes
// as the errno values that messages and callers understand.
#pragma once

#include <windows.h>

#include <string>

namespace zolt::detail::win {

// `path` (UTF-8) in UTF-16; false, with errno EILSEQ, when it is not UTF-8.
bool wide_path(const std::string& path, std::wstring& out) noexcept;

// The errno value for a Windows error code (GetLastError()).
int errno_of(DWORD error) noexcept;

// Sets errno from GetLastError() and returns -1.
int fail_with_last_error() noexcept;

// The handle of a C runtime descriptor, or INVALID_HANDLE_VALUE (errno EBADF).
HANDLE handle_of(int fd) noexcept;

}  // namespace zolt::detail::win
