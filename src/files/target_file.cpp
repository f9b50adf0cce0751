// SPDX-License-Identifier: MIT
#include "files/target_file.h"

#include <cerrno>

#include "common/system_error.h"
#include "zolt/error.h"

namespace zolt::detail {

namespace {

using fs::FileKind;

const char* name_of(FileKind kind) {
  switch (kind) {
    case FileKind::fifo:
      return "a FIFO";
    case FileKind::character_device:
      return "a character device";
    case FileKind::block_device:
      return "a block device";
    case FileKind::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

// The refusal for a non-regular `kind`; `err` is what the system said.
[[noreturn]] void refuse(const std::string& path, FileKind kind, int err) {
  if (kind == FileKind::symbolic_link) throw Error(path + " is a symbolic link; not writing through it");
  if (kind == FileKind::directory) throw_system_error("cannot open", path, EISDIR);
  if (kind == FileKind::regular) throw_system_error("cannot open", path, err);
  const std::string name = name_of(kind);
  throw Error(path + " is " + name + (name.rfind("a ", 0) == 0 ? ", not a regular file" : "") +
              "; not writing to it");
}

}  // namespace

void refuse_unless_regular(const std::string& path) {
  fs::FileInfo info;
  if (const int err = fs::info_at(path, info); err != 0) {
    if (err == ENOENT) return;
    throw_system_error("cannot open", path, err);
  }
  if (info.kind != FileKind::regular) refuse(path, info.kind, 0);
}

int open_target(const std::string& path, unsigned flags) {
  const int fd = fs::open_file(path, flags | fs::kNonBlockingOpen);
  if (fd >= 0 || errno == ENOENT || errno == EEXIST) return fd;
  const int err = errno;
  // ELOOP is how POSIX reports a link it does not follow, ENXIO how it
  // reports a FIFO without a reader or a socket: say what stands there.
  fs::FileInfo info;
  if ((err == ELOOP || err == ENXIO) && fs::info_at(path, info) == 0) refuse(path, info.kind, err);
  throw_system_error("cannot open", path, err);
}

fs::FileInfo regular_file(int fd, const std::string& path) {
  fs::FileInfo info;
  if (const int err = fs::info_of(fd, info); err != 0) throw_system_error("cannot open", path, err);
  if (info.kind != FileKind::regular) refuse(path, info.kind, 0);
  return info;
}

bool still_named(const fs::FileId& id, const std::string& path) {
  fs::FileInfo now;
  return fs::info_at(path, now) == 0 && now.kind != FileKind::symbolic_link && now.id == id;
}

}  // namespace zolt::detail
