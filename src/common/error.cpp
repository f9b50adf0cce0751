// SPDX-License-Identifier: MIT
#include "zolt/error.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace zolt {

void throw_system_error(std::string_view what, std::string_view path, int err) {
  std::string message(what);
  message += ' ';
  message += path;
  message += ": ";
  message += std::strerror(err);
  throw SystemError(message, err);
}

std::string failure_message(const std::exception_ptr& failure) {
  if (!failure) return "";
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unexpected failure";
  }
}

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

}  // namespace zolt
