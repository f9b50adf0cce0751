// SPDX-License-Identifier: MIT
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "zolt/error.h"

namespace zolt::tool {

namespace {

// Whether anything went to standard output: a command that wrote nothing
// does not fail for a standard output that was closed before it started.
bool printed = false;

[[noreturn]] void fail(int err) {
  throw Error(std::string("cannot write to standard output: ") + std::strerror(err));
}

}  // namespace

void print(std::string_view text) {
  printed = true;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    fail(errno != 0 ? errno : EIO);
  }
}

void close_output() {
  errno = 0;
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) != 0 && (printed || errno != EBADF)) fail(errno != 0 ? errno : EIO);
  if (failed) fail(EIO);
}

}  // namespace zolt::tool
