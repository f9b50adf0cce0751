// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "common/file_system.h"
#include "common/windows_calls.h"

namespace zolt::detail::fs {

namespace {

using win::fail_with_last_error;
using win::handle_of;

// One call moves at most this much: ReadFile and WriteFile count in DWORDs.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

DWORD call_size(std::size_t size) { return static_cast<DWORD>(std::min(size, kMaxCall)); }

// The lock is on one byte far past any data, so that it keeps lockers apart
// without barring reads and writes of the file, which a Windows lock on the
// bytes themselves would.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

// ReadFile at an offset moves the file position of a synchronous handle:
// it is put back, one positioned read at a time, so that a stream read of
// the same descriptor, or its owner, finds it where it was.
std::mutex g_positioned_reads;

int info_of_handle(HANDLE h, FileInfo& out) noexcept {
  out = FileInfo{};
  const DWORD type = ::GetFileType(h);
  if (type == FILE_TYPE_PIPE) {
    out.kind = FileKind::fifo;
    return 0;
  }
  if (type == FILE_TYPE_CHAR) {
    out.kind = FileKind::character_device;
    return 0;
  }
  if (type != FILE_TYPE_DISK) {
    if (::GetLastError() != NO_ERROR) return win::errno_of(::GetLastError());
    out.kind = FileKind::other;
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(h, &info) == 0) return win::errno_of(::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    out.kind = FileKind::symbolic_link;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    out.kind = FileKind::directory;
  } else {
    out.kind = FileKind::regular;
  }
  out.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  out.links = info.nNumberOfLinks;
  // A file removed while open lingers, delete-pending, until its last
  // handle closes: to its users it has no name left.
  FILE_STANDARD_INFO standard{};
  if (::GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) != 0 &&
      standard.DeletePending != 0)
    out.links = 0;
  out.id = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return 0;
}

}  // namespace

int info_of(int fd, FileInfo& out) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  return info_of_handle(h, out);
}

int info_at(const std::string& path, FileInfo& out) noexcept {
  std::wstring wide;
  if (!win::wide_path(path, wide)) return errno;
  // No access asked: only what the file is, whoever has it open.
  const HANDLE h =
      ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return win::errno_of(::GetLastError());
  const int err = info_of_handle(h, out);
  ::CloseHandle(h);
  return err;
}

int open_file(const std::string& path, unsigned flags) noexcept {
  std::wstring wide;
  if (!win::wide_path(path, wide)) return -1;
  DWORD access = GENERIC_READ;
  if ((flags & kReadWrite) != 0) access = GENERIC_READ | GENERIC_WRITE;
  if ((flags & kWriteOnly) != 0) access = GENERIC_WRITE;
  // Others may read, write, rename and remove it while it is open, as on
  // POSIX: the lock, not the share mode, keeps writers apart.
  SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  const HANDLE h = ::CreateFileW(
      wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &not_inherited,
      (flags & kCreateNew) != 0 ? CREATE_NEW : OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | ((flags & kFollowLinks) != 0 ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A folder opens only with backup semantics; say what POSIX says.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      errno = EISDIR;
    } else {
      errno = win::errno_of(error);
    }
    return -1;
  }
  const int fd =
      ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | ((flags & 3) == kRead ? _O_RDONLY : 0));
  if (fd < 0) {
    const int err = errno;
    ::CloseHandle(h);
    errno = err;
  }
  return fd;
}

int close_file(int fd) noexcept { return ::_close(fd) == 0 ? 0 : errno; }

int duplicate(int fd) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  HANDLE copy = INVALID_HANDLE_VALUE;
  const HANDLE self = ::GetCurrentProcess();
  if (::DuplicateHandle(self, h, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS) == 0)
    return fail_with_last_error();
  const int dup = ::_open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_BINARY);
  if (dup < 0) {
    const int err = errno;
    ::CloseHandle(copy);
    errno = err;
  }
  return dup;
}

int lock_file(int fd, LockKind kind, bool wait) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  OVERLAPPED o{};
  o.Offset = kLockOffsetLow;
  o.OffsetHigh = kLockOffsetHigh;
  const DWORD how =
      (kind == LockKind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (::LockFileEx(h, how, 0, 1, 0, &o) != 0) return 0;
  return win::errno_of(::GetLastError());
}

// The gate is the byte before the file's lock.
int lock_gate(int fd, LockKind kind, bool wait) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  OVERLAPPED o{};
  o.Offset = kLockOffsetLow - 1;
  o.OffsetHigh = kLockOffsetHigh;
  const DWORD how =
      (kind == LockKind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (::LockFileEx(h, how, 0, 1, 0, &o) != 0) return 0;
  return win::errno_of(::GetLastError());
}

void unlock_gate(int fd) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return;
  OVERLAPPED o{};
  o.Offset = kLockOffsetLow - 1;
  o.OffsetHigh = kLockOffsetHigh;
  ::UnlockFileEx(h, 0, 1, 0, &o);
}

long long read_some_at(int fd, std::uint64_t offset, char* out, std::size_t size) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  const std::lock_guard lock(g_positioned_reads);
  LARGE_INTEGER was{};
  const bool kept = ::SetFilePointerEx(h, LARGE_INTEGER{}, &was, FILE_CURRENT) != 0;
  OVERLAPPED o = at_offset(offset);
  DWORD got = 0;
  const BOOL ok = ::ReadFile(h, out, call_size(size), &got, &o);
  const DWORD error = ::GetLastError();
  if (kept) ::SetFilePointerEx(h, was, nullptr, FILE_BEGIN);
  if (ok != 0) return got;
  if (error == ERROR_HANDLE_EOF) return 0;
  errno = win::errno_of(error);
  return -1;
}

long long read_some(int fd, char* out, std::size_t size) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  DWORD got = 0;
  if (::ReadFile(h, out, call_size(size), &got, nullptr) != 0) return got;
  // A pipe whose writer is gone has ended.
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  errno = win::errno_of(error);
  return -1;
}

long long position(int fd) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    errno = ESPIPE;
    return -1;
  }
  LARGE_INTEGER at{};
  if (::SetFilePointerEx(h, LARGE_INTEGER{}, &at, FILE_CURRENT) == 0) return fail_with_last_error();
  return at.QuadPart;
}

int set_position(int fd, std::uint64_t offset) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(h, to, nullptr, FILE_BEGIN) != 0 ? 0 : win::errno_of(::GetLastError());
}

// Windows reports holes only in files marked sparse, which no writer here
// makes: a file cut and written again at an offset is filled with zeros.
long long first_hole(int, std::uint64_t) noexcept {
  errno = ENOSYS;
  return -1;
}

// Descriptors here always block, and a named pipe opens only once it has
// its other end.
int set_blocking(int) noexcept { return 0; }
bool wait_readable(int, int) noexcept { return true; }
unsigned long process_id() noexcept { return ::GetCurrentProcessId(); }

const char* path_characters() noexcept { return "/\\:"; }

}  // namespace zolt::detail::fs
