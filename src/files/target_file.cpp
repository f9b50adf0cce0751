// SPDX-License-Identifier: MIT
#include "files/target_file.h"

#include <fcntl.h>

#include <cerrno>

#include "zolt/error.h"

namespace zolt::detail {

namespace {

// refuse() tests these texts for a leading "a " to decide whether to add ", not a regular file";
// the fallback text already says so and must not start that way.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The refusal for a non-regular `mode`; `err` is what the system said.
[[noreturn]] void refuse(const std::string& path, mode_t mode, int err) {
  if (S_ISLNK(mode)) throw Error(path + " is a symbolic link; not writing through it");
  if (S_ISDIR(mode)) throw_system_error("cannot open", path, EISDIR);
  // Reached when the name holds a regular file by the time lstat() looks, so the reason of the
  // failed open is reported.
  if (S_ISREG(mode)) throw_system_error("cannot open", path, err);
  const std::string kind = kind_of(mode);
  throw Error(path + " is " + kind + (kind.rfind("a ", 0) == 0 ? ", not a regular file" : "") +
              "; not writing to it");
}

}  // namespace

void refuse_unless_regular(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw_system_error("cannot open", path, errno);
  }
  if (!S_ISREG(st.st_mode)) refuse(path, st.st_mode, 0);
}

int open_target(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 || errno == ENOENT || errno == EEXIST) return fd;
  // Saved first, since lstat() may overwrite errno.
  const int err = errno;
  // ELOOP is how O_NOFOLLOW reports a link, ENXIO how O_NONBLOCK reports a
  // FIFO without a reader or a socket: say what stands there.
  struct stat st {};
  if ((err == ELOOP || err == ENXIO) && ::lstat(path.c_str(), &st) == 0) refuse(path, st.st_mode, err);
  throw_system_error("cannot open", path, err);
}

// Completes the check begun by open_target(): a FIFO with a reader or a device can open without
// error, and only the type of the open descriptor reveals it.
struct stat regular_file(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw_system_error("cannot open", path, errno);
  if (!S_ISREG(st.st_mode)) refuse(path, st.st_mode, 0);
  return st;
}

// Device and inode number together identify a file. lstat() examines a link itself, so a symbolic
// link now at the name does not match, even one leading to the same file.
bool still_named(const struct stat& st, const std::string& path) {
  struct stat now {};
  return ::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

}  // namespace zolt::detail
