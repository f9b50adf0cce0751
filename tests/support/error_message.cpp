// SPDX-License-Identifier: MIT
#include "support/error_message.h"

#include "zolt/error.h"

namespace zolt::test {

std::string error_message(const std::function<void()>& call) {
  try {
    call();
  } catch (const zolt::Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace zolt::test
