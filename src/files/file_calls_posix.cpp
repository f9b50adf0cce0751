// SPDX-License-Identifier: MIT
// POSIX calls, with Linux's unnamed files (O_TMPFILE, linkat) and renames
// that keep an existing name (renameat2) where they exist;
// ZOLT_PORTABLE_POSIX forces the portable forms, as a system without them
// runs.
#include <fcntl.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#if defined(__linux__)
#include <linux/fs.h>
#endif

#include "files/file_calls.h"

namespace zolt::detail::fs {

int truncate_to(int fd, std::uint64_t size) noexcept {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

long long append_some(int fd, const char* data, std::size_t size, std::uint64_t& end) noexcept {
  const ssize_t n = ::write(fd, data, size);
  if (n < 0) return -1;
  // O_APPEND put the bytes at the end of the file, and the offset after them.
  const off_t after = ::lseek(fd, 0, SEEK_CUR);
  if (after < 0) return -1;
  end = static_cast<std::uint64_t>(after);
  return n;
}

long long write_some_at(int fd, const char* data, std::size_t size, std::uint64_t offset) noexcept {
  return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}

bool replaces_open_files() noexcept { return true; }

bool append_only(int fd) noexcept {
#if defined(__linux__) && defined(FS_IOC_GETFLAGS)
  // The kernel reads and writes an int, whatever the request's type says.
  int flags = 0;
  return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
#elif defined(UF_APPEND) && defined(SF_APPEND)
  struct stat st {};
  return ::fstat(fd, &st) == 0 && (st.st_flags & (UF_APPEND | SF_APPEND)) != 0;
#else
  (void)fd;
  return false;
#endif
}

int stop_appending(int fd) noexcept {
  // Linux writes at the end, whatever the offset, while O_APPEND is set.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_APPEND) != 0) return errno;
  return 0;
}

int remove_name(const std::string& path) noexcept { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int rename_replacing(const std::string& from, const std::string& to) noexcept {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

#if defined(__linux__) && !defined(ZOLT_PORTABLE_POSIX)
#define ZOLT_LINUX_CALLS 1
#endif

int rename_no_replace(const std::string& from, const std::string& to) noexcept {
#ifdef ZOLT_LINUX_CALLS
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system or system without it: a second name, which link() gives
  // only when it is free, then the first one dropped.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

#ifdef ZOLT_LINUX_CALLS
int open_unnamed(const std::string& folder) noexcept {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

int link_unnamed(int fd, const std::string& to) noexcept {
  // Linking by descriptor needs a privilege, linking through /proc does not.
  if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}
#else
// Without unnamed files the writers use a hidden one.
int open_unnamed(const std::string&) noexcept {
  errno = EOPNOTSUPP;
  return -1;
}

int link_unnamed(int, const std::string&) noexcept { return EOPNOTSUPP; }
#endif

int set_permissions(int fd, unsigned bits) noexcept {
  return ::fchmod(fd, static_cast<mode_t>(bits)) == 0 ? 0 : errno;
}

}  // namespace zolt::detail::fs
