// SPDX-License-Identifier: MIT
#include "common/windows_calls.h"

#include <io.h>

#include <cerrno>

namespace zolt::detail::win {

// Bridges Windows calls to the errno convention: paths go from UTF-8 to UTF-16, and system error
// codes and bad descriptors come back as errno values. The functions that can fail set errno
// before they return their failure value. fail_with_last_error takes its code from GetLastError(),
// so it has to run right after the failed call, before another call replaces the code.
bool wide_path(const std::string& path, std::wstring& out) noexcept {
  out.clear();
  // The conversion refuses a length of 0, so an empty path is caught here and gives ENOENT instead
  // of EILSEQ.
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // Without an output buffer the call only measures. The length passed in is explicit, so no
  // terminating null is counted.
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                           static_cast<int>(path.size()), nullptr, 0);
  if (length <= 0) {
    errno = EILSEQ;
    return false;
  }
  // An exception leaving this noexcept function would end the program, so a failed resize becomes
  // ENOMEM.
  try {
    out.resize(static_cast<std::size_t>(length));
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), out.data(),
                        length);
  return true;
}

int errno_of(DWORD error) noexcept {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DELETE_PENDING:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
      return EWOULDBLOCK;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
      return EINVAL;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOSYS;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    // Codes without a case end here, so the result is never 0, not even for ERROR_SUCCESS.
    default:
      return EIO;
  }
}

int fail_with_last_error() noexcept {
  errno = errno_of(::GetLastError());
  return -1;
}

HANDLE handle_of(int fd) noexcept {
  const intptr_t h = ::_get_osfhandle(fd);
  // -1 means a bad descriptor, -2 a standard stream that is tied to no output.
  if (h == -1 || h == -2) {
    errno = EBADF;
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(h);
}

}  // namespace zolt::detail::win
