// SPDX-License-Identifier: MIT
// What a writer, or verify, is told while it waits for a file's lock. One
// writer per file:
// AppendFile and NewFile hold an advisory lock (flock) on the file from its
// opening to its commit, so that two runs writing the same file, in this
// process or in others, take turns instead of mixing their bytes. The
// kernel drops the lock when the process dies.
#pragma once

#include <functional>
#include <string>

namespace zolt {

// Called with the file's name once a wait for another writer's lock on it
// has lasted a second (a shorter wait is not told); the wait itself takes
// as long as that writer does.
using WaitNotice = std::function<void(const std::string& file)>;

}  // namespace zolt
