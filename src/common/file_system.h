// SPDX-License-Identifier: MIT
// The few calls on files that differ between systems, behind one interface:
// file_system_posix.cpp (POSIX, with Linux's extras where they exist) and
// file_system_windows.cpp (Win32, on the C runtime's descriptors). Each
// returns 0 or a result, or -1 (or an error number) with errno set as
// POSIX names the failure, so that messages read the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zolt::detail::fs {

enum class FileKind {
  regular,
  directory,
  symbolic_link,
  fifo,
  character_device,
  block_device,
  socket,
  other
};

// Which file this is, whatever names it has: device and inode on POSIX,
// volume serial number and file index on Windows.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

struct FileInfo {
  FileKind kind = FileKind::other;
  std::uint64_t size = 0;
  std::uint64_t links = 0;      // names the file has; 0 once removed while open
  unsigned permissions = 0;     // the permission bits (POSIX; 0 on Windows)
  std::uint64_t allocated = 0;  // bytes of storage it takes (POSIX st_blocks); 0: not told
  FileId id;
};

// Of an open file; 0 or an error number.
int info_of(int fd, FileInfo& out) noexcept;
// Of the name itself, not what a symbolic link points to; 0 or an error
// number (ENOENT for none).
int info_at(const std::string& path, FileInfo& out) noexcept;

// How open_file() opens.
enum OpenFlags : unsigned {
  kRead = 0,              // for reading only
  kReadWrite = 1,         // for reading and writing
  kWriteOnly = 2,         // for writing only
  kAppend = 4,            // writes with append() go to the end
  kCreateNew = 8,         // creates the file, failing with EEXIST when it exists
  kNonBlockingOpen = 16,  // a FIFO without a reader or writer fails or opens at once
  kFollowLinks = 32,      // a symbolic link at the last step is followed
};

// Opens `path` without following a symbolic link at its last step (unless
// kFollowLinks), without
// becoming the controlling terminal, not inherited by child processes, in
// binary mode; new files get permissions 0666 less the umask. Returns the
// descriptor, or -1 with errno set.
int open_file(const std::string& path, unsigned flags) noexcept;
// Closes; 0 or an error number. The descriptor is gone even on failure.
int close_file(int fd) noexcept;
// A second descriptor for the same open file (and its lock), not
// inherited; -1 with errno set.
int duplicate(int fd) noexcept;

// Takes a lock that keeps writers apart: advisory, on the whole open file
// (not on any byte range that reads or writes would hit), dropped when the
// last descriptor of the open file is closed or the process ends. 0, or an
// error number: EWOULDBLOCK when `wait` is false and another holds a lock
// that conflicts, EINTR when a signal ended the wait.
enum class LockKind { shared, exclusive };
int lock_file(int fd, LockKind kind, bool wait) noexcept;

// The gate in front of that lock, a second advisory lock of the open file
// apart from it: a writer holds it exclusive while it waits for the file's
// lock, and a reader takes it shared on its way to its own, so that readers
// who come after a waiting writer wait behind it. Returns as lock_file();
// where the system has no second lock, 0 at once (no gate).
int lock_gate(int fd, LockKind kind, bool wait) noexcept;
void unlock_gate(int fd) noexcept;

// Reads up to `size` bytes at `offset` without moving the file position;
// the bytes read (0 at the end), or -1 with errno set.
long long read_some_at(int fd, std::uint64_t offset, char* out, std::size_t size) noexcept;
// Reads up to `size` bytes at the file position; as read_some_at().
long long read_some(int fd, char* out, std::size_t size) noexcept;
// The file position, or -1 with errno set; moving it, 0 or an error number.
long long position(int fd) noexcept;
int set_position(int fd, std::uint64_t offset) noexcept;

// Where the first hole of a sparse file lies at or after `from`, or -1 where
// the system does not tell.
long long first_hole(int fd, std::uint64_t from) noexcept;

// Makes a descriptor opened with kNonBlockingOpen block again; 0 or an
// error number.
int set_blocking(int fd) noexcept;
// Waits up to `ms` milliseconds for data to read (or the end) on a stream;
// whether it came.
bool wait_readable(int fd, int ms) noexcept;

// This process's id, for names that no other live process uses.
unsigned long process_id() noexcept;

// The characters that a file name cannot hold without naming something
// else: '/' on POSIX; on Windows also '\' and ':' (a drive, or a stream
// of the file before it).
const char* path_characters() noexcept;

}  // namespace zolt::detail::fs
