// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cerrno>

#include "common/windows_calls.h"
#include "files/file_calls.h"

namespace zolt::detail::fs {

namespace {

using win::fail_with_last_error;
using win::handle_of;

DWORD call_size(std::size_t size) { return static_cast<DWORD>(std::min(size, std::size_t{1} << 30)); }

int last_errno() { return win::errno_of(::GetLastError()); }

}  // namespace

int truncate_to(int fd, std::uint64_t size) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  // Sets the end without moving the file position.
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end) != 0 ? 0 : last_errno();
}

// Windows has no such attribute: a read-only file is refused when opened.
bool append_only(int) noexcept { return false; }

bool replaces_open_files() noexcept { return false; }

long long append_some(int fd, const char* data, std::size_t size, std::uint64_t& end) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  // Both offsets all ones: at the end of the file, as the write finds it.
  OVERLAPPED o{};
  o.Offset = 0xFFFFFFFF;
  o.OffsetHigh = 0xFFFFFFFF;
  DWORD put = 0;
  if (::WriteFile(h, data, call_size(size), &put, &o) == 0) return fail_with_last_error();
  // The file position of a synchronous handle is left just past the bytes.
  LARGE_INTEGER after{};
  if (::SetFilePointerEx(h, LARGE_INTEGER{}, &after, FILE_CURRENT) == 0) return fail_with_last_error();
  end = static_cast<std::uint64_t>(after.QuadPart);
  return put;
}

long long write_some_at(int fd, const char* data, std::size_t size, std::uint64_t offset) noexcept {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD put = 0;
  if (::WriteFile(h, data, call_size(size), &put, &o) == 0) return fail_with_last_error();
  return put;
}

// Writes go to the end only when asked to, by append_some().
int stop_appending(int) noexcept { return 0; }

int remove_name(const std::string& path) noexcept {
  std::wstring wide;
  if (!win::wide_path(path, wide)) return errno;
  return ::DeleteFileW(wide.c_str()) != 0 ? 0 : last_errno();
}

int rename_replacing(const std::string& from, const std::string& to) noexcept {
  std::wstring a;
  std::wstring b;
  if (!win::wide_path(from, a) || !win::wide_path(to, b)) return errno;
  return ::MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING) != 0 ? 0 : last_errno();
}

int rename_no_replace(const std::string& from, const std::string& to) noexcept {
  std::wstring a;
  std::wstring b;
  if (!win::wide_path(from, a) || !win::wide_path(to, b)) return errno;
  return ::MoveFileExW(a.c_str(), b.c_str(), 0) != 0 ? 0 : last_errno();
}

// Windows has no files without a name: the writers use a hidden one.
int open_unnamed(const std::string&) noexcept {
  errno = EOPNOTSUPP;
  return -1;
}

int link_unnamed(int, const std::string&) noexcept { return EOPNOTSUPP; }

// Windows files have no permission bits, only attributes, which a new file
// takes from its folder.
int set_permissions(int, unsigned) noexcept { return 0; }

}  // namespace zolt::detail::fs
