/*
 * Turns an errno value into a thrown SystemError reading "what path: reason", code kept.
 */
#include "zolt/error.h"

#include <cstring>

namespace zolt {

void throw_system_error(std::string_view what, std::string_view path, int err) {
  std::string message(what);
  message += ' ';
  message += path;
  message += ": ";
  message += std::strerror(err);
  throw SystemError(message, err);
}

}  // namespace zolt
