// SPDX-License-Identifier: MIT
// Standard output with every write checked: a full disk or a closed pipe is
// a failure of the command, never an exit status of 0 over lost output.
#pragma once

#include <string_view>

namespace zolt::tool {

// Writes `text` to standard output and flushes it; throws zolt::Error
// ("cannot write to standard output: No space left on device") on failure.
void print(std::string_view text);

// Closes standard output at the end of the command, so that a failure the
// system reports only then is caught too; throws like print().
void close_output();

}  // namespace zolt::tool
