// SPDX-License-Identifier: MIT
#include "zolt/error.h"

#include <cstring>
#include <new>

#include "common/system_error.h"

namespace zolt {

// Turns failures and raw bytes into text for messages: a system error number into a thrown
// SystemError, a captured exception into its message, and arbitrary bytes into printable ASCII.
void detail::throw_system_error(std::string_view what, std::string_view path, int err) {
  std::string message(what);
  message += ' ';
  message += path;
  message += ": ";
  message += std::strerror(err);
  throw SystemError(message, err);
}

std::string failure_message(const std::exception_ptr& failure) {
  // Rethrowing a null pointer is undefined, so no failure gives an empty text.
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

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      // Doubled, so that a literal backslash can't be mistaken for an escape.
      out += "\\\\";
    } else if (c >= ' ' && c <= '~') {
      out += c;
    } else {
      // Unsigned, so the shift can't go negative: byte 0xE9 gives 14 and 9, written \xe9.
      const auto b = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

}  // namespace zolt
