// SPDX-License-Identifier: MIT
#include "common/file_reads.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "zolt/error.h"

namespace zolt::detail {

std::size_t read_fully_at(int fd, std::uint64_t offset, char* out, std::size_t size, std::string_view name) {
  std::size_t got = 0;
  while (got < size) {
    // pread takes its own offset and leaves the descriptor's position alone. It may return less
    // than asked, so each round continues after the bytes already read.
    const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_system_error("cannot read", name, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::uint64_t data_end_of(int fd, std::uint64_t from, std::uint64_t size) {
  // The end of a file counts as a hole, so a file without gaps gives its full length. Unlike
  // pread, a successful lseek moves the descriptor's position.
  const off_t hole = ::lseek(fd, static_cast<off_t>(from), SEEK_HOLE);
  return hole < 0 ? size : std::min(size, static_cast<std::uint64_t>(hole));
}

}  // namespace zolt::detail
