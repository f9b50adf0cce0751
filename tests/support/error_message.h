// SPDX-License-Identifier: MIT
// What a call that should fail says: the message of the zolt::Error it
// throws. Any other exception goes on to the test, which then fails.
#pragma once

#include <functional>
#include <string>

namespace zolt::test {

// e.what() of the zolt::Error thrown by call(), or "(no error)".
std::string error_message(const std::function<void()>& call);

}  // namespace zolt::test
