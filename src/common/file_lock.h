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
// lasted a second. The wait is fair: it passes the gate (fs::lock_gate)
// first, so that a waiting writer gets the file once the readers before it
// are done, readers who come after it waiting behind it. A stop asked for
// (interruption.h) ends the wait with zolt::Interrupted. Throws
// zolt::Error "cannot lock X: reason".
void take_lock(int fd, fs::LockKind kind, const std::string& path, const WaitNotice& on_wait);

// The lock `kind` of `fd` if it can be had at once, through the gate: 0, or
// EWOULDBLOCK while another holds it or a writer waits for it, or another
// error number.
int try_lock(int fd, fs::LockKind kind);

}  // namespace zolt::detail
