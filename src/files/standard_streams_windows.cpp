// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "common/system_error.h"
#include "files/standard_streams.h"
#include "zolt/error.h"

namespace zolt {

unsigned open_standard_streams() {
  unsigned closed = 0;
  const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    const HANDLE h = ::GetStdHandle(kinds[fd]);
    if (::_get_osfhandle(fd) == -1 || h == nullptr || h == INVALID_HANDLE_VALUE) {
      closed |= 1u << fd;
      // NUL, so that no file opened later takes the stream's place.
      FILE* opened = nullptr;
      if (::freopen_s(&opened, "NUL", fd == 0 ? "rb" : "wb",
                      fd == 0   ? stdin
                      : fd == 1 ? stdout
                                : stderr) != 0)
        detail::throw_system_error("cannot open", "NUL", errno);
    }
    // Binary: the C runtime would write CR LF for every LF, and the files'
    // lines already end in CR LF.
    ::_setmode(fd, _O_BINARY);
  }
  return closed;
}

}  // namespace zolt
