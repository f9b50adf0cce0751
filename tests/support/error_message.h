// SPDX-License-Identifier: MIT
// What a call that should fail says: the message of the zolt::Error it
// throws. Any other exception goes on to the test, which then fails.
#pragma once

#include <functional>
#include <string>

namespace zolt::test {

// e.what() of the zolt::Error thrown by call(), or "(no error)".
std::string error_message(const std::function<void()>& call);

// The errno of the zolt::SystemError thrown by call(); 0 for a zolt::Error
// of another kind, -1 when nothing is thrown.
int system_error_code(const std::function<void()>& call);

}  // namespace zolt::test
