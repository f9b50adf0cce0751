// SPDX-License-Identifier: MIT
#include "files/report_failure.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "zolt/error.h"

namespace zolt::detail {

int report_failure(std::string_view program) noexcept {
  std::string message;
  try {
    message = failure_message(std::current_exception());
  } catch (const std::bad_alloc&) {
    // No memory even for the message: a fixed one does.
    std::fprintf(stderr, "%.*s: out of memory\n", static_cast<int>(program.size()), program.data());
    return 1;
  }
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), message.c_str());
  return 1;
}

}  // namespace zolt::detail
