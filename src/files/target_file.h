// SPDX-License-Identifier: MIT
// Opening the file a writer targets without following or waiting on what
// stands at its name, and taking its lock.
#pragma once

#include <string>

#include "common/file_system.h"
#include "common/wait_notice.h"

namespace zolt::detail {

// Throws zolt::Error when `path` names anything but a regular file or
// nothing: "X is a symbolic link; not writing through it", "X is a FIFO, not
// a regular file; not writing to it", "cannot open X: Is a directory".
void refuse_unless_regular(const std::string& path);

// fs::open_file(path, flags | kNonBlockingOpen). Returns -1 (errno set) only
// for ENOENT and EEXIST, which the caller's next step answers; throws
// zolt::Error, as refuse_unless_regular() words it or "cannot open X:
// reason", for anything else.
int open_target(const std::string& path, unsigned flags);

// What an open target is, which must be a regular file; throws zolt::Error.
fs::FileInfo regular_file(int fd, const std::string& path);

// Whether `path` still names the file `id`: a writer that waited may find
// the file it opened removed or replaced by the one it waited for.
bool still_named(const fs::FileId& id, const std::string& path);

}  // namespace zolt::detail
