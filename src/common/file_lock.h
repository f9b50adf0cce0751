// SPDX-License-Identifier: MIT
// Taking a file's flock, waiting for whoever holds it: the one wait of the
// writers (exclusive) and of verify (shared).
#pragma once

#include <string>

#include "common/file_system.h"
#include "common/wait_notice.h"

namespace zolt::detail {

// Takes the lock `kind` of `fd` (fs::lock_file), first without waiting,
// and when another holds it, waiting, with on_wait(path) once the wait has
// lasted a second. A stop asked
// for (interruption.h) ends the wait with zolt::Interrupted. Throws
// zolt::Error "cannot lock X: reason".
void take_lock(int fd, fs::LockKind kind, const std::string& path, const WaitNotice& on_wait);

}  // namespace zolt::detail
