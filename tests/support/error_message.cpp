// SPDX-License-Identifier: MIT
#include "support/error_message.h"

#include "zolt/error.h"

namespace zolt::test {

// Turns the zolt error a call throws into a value that tests can compare; exceptions of other
// types pass through.
std::string error_message(const std::function<void()>& call) {
  try {
    call();
  } catch (const zolt::Error& e) {
    return e.what();
  }
  return "(no error)";
}

int system_error_code(const std::function<void()>& call) {
  try {
    call();
  } catch (const zolt::SystemError& e) {
    // This handler stands before the one for zolt::Error, which would otherwise catch the
    // exception and lose its code.
    return e.code();
  } catch (const zolt::Error&) {
    return 0;
  }
  return -1;
}

}  // namespace zolt::test
