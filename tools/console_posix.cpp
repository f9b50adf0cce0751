// SPDX-License-Identifier: MIT
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console.h"

namespace zolt::tool {

bool is_terminal(int fd) noexcept { return ::isatty(fd) == 1; }

// A short count is no failure; the remaining bytes are left to the caller.
long long write_some(int fd, const char* data, std::size_t size) noexcept { return ::write(fd, data, size); }

std::vector<std::string> command_arguments(int argc, char** argv) { return {argv, argv + argc}; }

int wait_writable(int fd) noexcept {
  pollfd p{fd, POLLOUT, 0};
  // Waits without a timeout; an error or hangup on `fd` also ends it with 0, and a signal caught
  // meanwhile gives EINTR.
  return ::poll(&p, 1, -1) >= 0 ? 0 : errno;
}

}  // namespace zolt::tool
