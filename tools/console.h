// SPDX-License-Identifier: MIT
// The command's standard streams where systems differ: console_posix.cpp and
// console_windows.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zolt::tool {

// Whether descriptor 0, 1 or 2 is a terminal (on Windows a console, not
// the NUL device that the C runtime's isatty() also counts).
bool is_terminal(int fd) noexcept;

// Writes up to `size` bytes to descriptor `fd`; the bytes written, or -1
// with errno set: EPIPE when the reader of a pipe is gone, EAGAIN when a
// non-blocking descriptor is full.
long long write_some(int fd, const char* data, std::size_t size) noexcept;

// Waits until `fd` can take more bytes; 0 or an error number.
int wait_writable(int fd) noexcept;

// The command's arguments in UTF-8, as the library takes paths: argv on
// POSIX; on Windows the wide command line, since argv is in the system's
// code page, which cannot hold every name.
std::vector<std::string> command_arguments(int argc, char** argv);

}  // namespace zolt::tool
