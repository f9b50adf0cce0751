// SPDX-License-Identifier: MIT
// POSIX calls, with the extras of Linux and the BSDs (SEEK_HOLE) where
// they exist; ZOLT_PORTABLE_POSIX forces the portable forms, as a system
// without them runs.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "common/file_system.h"

namespace zolt::detail::fs {

namespace {

// The file type is one field of the mode, so at most one of these tests matches and their order
// does not matter.
FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::directory;
  if (S_ISLNK(mode)) return FileKind::symbolic_link;
  if (S_ISFIFO(mode)) return FileKind::fifo;
  if (S_ISCHR(mode)) return FileKind::character_device;
  if (S_ISBLK(mode)) return FileKind::block_device;
  if (S_ISSOCK(mode)) return FileKind::socket;
  return FileKind::other;
}

FileInfo info_from(const struct stat& st) {
  FileInfo info;
  info.kind = kind_of(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.links = static_cast<std::uint64_t>(st.st_nlink);
  // Keeps the set-user-ID, set-group-ID and sticky bits along with the nine access bits, and drops
  // the file type: 0100644 becomes 0644.
  info.permissions = static_cast<unsigned>(st.st_mode & 07777);
  info.allocated = static_cast<std::uint64_t>(st.st_blocks) * 512;  // st_blocks counts 512-byte units
  info.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return info;
}

}  // namespace

// `out` is written only on success, so a failed call leaves the caller's value as it was.
int info_of(int fd, FileInfo& out) noexcept {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  out = info_from(st);
  return 0;
}

int info_at(const std::string& path, FileInfo& out) noexcept {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  out = info_from(st);
  return 0;
}

int open_file(const std::string& path, unsigned flags) noexcept {
  int how = O_NOCTTY | O_CLOEXEC;
  if ((flags & kFollowLinks) == 0) how |= O_NOFOLLOW;
  // kRead is 0 and cannot be tested as a bit, so reading only is what remains when neither other
  // flag is set; kReadWrite wins over kWriteOnly.
  if ((flags & kReadWrite) != 0) {
    how |= O_RDWR;
  } else if ((flags & kWriteOnly) != 0) {
    how |= O_WRONLY;
  } else {
    how |= O_RDONLY;
  }
  if ((flags & kAppend) != 0) how |= O_APPEND;
  // With O_EXCL the check and the creation are one step: of two processes racing for a name, one
  // gets the file and the other EEXIST.
  if ((flags & kCreateNew) != 0) how |= O_CREAT | O_EXCL;
  if ((flags & kNonBlockingOpen) != 0) how |= O_NONBLOCK;
  int fd = -1;
  // Opening a FIFO can block, and a signal handler may interrupt it; the open is then tried again,
  // whereas lock_file() hands EINTR to its caller.
  do {
    fd = ::open(path.c_str(), how, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Not repeated on EINTR: where the descriptor is already released, as on Linux, a second close
// could hit a file that another thread has just opened.
int close_file(int fd) noexcept { return ::close(fd) == 0 ? 0 : errno; }

// Duplicates and sets close-on-exec in one call, so that a child started by another thread in
// between cannot inherit the copy.
int duplicate(int fd) noexcept { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

int lock_file(int fd, LockKind kind, bool wait) noexcept {
  const int how = (kind == LockKind::exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
  return ::flock(fd, how) == 0 ? 0 : errno;
}

#if defined(F_OFD_SETLK) && !defined(ZOLT_PORTABLE_POSIX)
namespace {

// An open file description lock (which flock() locks do not conflict
// with) on one byte far beyond any data.
int gate_call(int fd, short type, int command) noexcept {
  // The zeroed fields matter: Linux refuses an open file description lock with EINVAL unless l_pid
  // is 0.
  struct flock gate {};
  gate.l_type = type;
  gate.l_whence = SEEK_SET;
  gate.l_start = static_cast<off_t>(std::uint64_t{1} << 62);
  gate.l_len = 1;
  if (::fcntl(fd, command, &gate) == 0) return 0;
  // fcntl() may report a conflict as either number; both become EWOULDBLOCK, so callers test for
  // the same one as with lock_file().
  return errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno;
}

}  // namespace

int lock_gate(int fd, LockKind kind, bool wait) noexcept {
  return gate_call(fd, kind == LockKind::exclusive ? F_WRLCK : F_RDLCK, wait ? F_OFD_SETLKW : F_OFD_SETLK);
}

void unlock_gate(int fd) noexcept { gate_call(fd, F_UNLCK, F_OFD_SETLK); }
#else
// POSIX has no lock of an open file apart from flock(): no gate.
int lock_gate(int, LockKind, bool) noexcept { return 0; }
void unlock_gate(int) noexcept {}
#endif

long long read_some_at(int fd, std::uint64_t offset, char* out, std::size_t size) noexcept {
  return ::pread(fd, out, size, static_cast<off_t>(offset));
}

long long read_some(int fd, char* out, std::size_t size) noexcept { return ::read(fd, out, size); }

long long position(int fd) noexcept { return ::lseek(fd, 0, SEEK_CUR); }

int set_position(int fd, std::uint64_t offset) noexcept {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

long long first_hole(int fd, std::uint64_t from) noexcept {
#if defined(SEEK_HOLE) && !defined(ZOLT_PORTABLE_POSIX)
  // Without a hole before the end, the end itself is returned; `from` past the end gives -1 with
  // ENXIO. The call also moves the file position.
  return ::lseek(fd, static_cast<off_t>(from), SEEK_HOLE);
#else
  // POSIX has no way to ask for holes.
  (void)fd;
  (void)from;
  errno = ENOSYS;
  return -1;
#endif
}

int set_blocking(int fd) noexcept {
  // The present flags are read first because F_SETFL replaces the whole set: O_APPEND, for one,
  // would be lost otherwise.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

bool wait_readable(int fd, int ms) noexcept {
  pollfd p{fd, POLLIN, 0};
  // A hang-up or error also counts as readable, since poll() reports those unasked; a timeout and
  // an interrupted wait both give false.
  return ::poll(&p, 1, ms) > 0;
}

unsigned long process_id() noexcept { return static_cast<unsigned long>(::getpid()); }

const char* path_characters() noexcept { return "/"; }

}  // namespace zolt::detail::fs
