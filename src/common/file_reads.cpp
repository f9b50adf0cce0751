// SPDX-License-Identifier: MIT
#include "common/file_reads.h"

#include <algorithm>
#include <cerrno>

#include "common/file_system.h"
#include "common/system_error.h"
#include "zolt/error.h"

namespace zolt::detail {

// Reads a file range across short and interrupted reads, and finds where data stops before a hole.
// A count below `size` means the file ended early.
std::size_t read_fully_at(int fd, std::uint64_t offset, char* out, std::size_t size, std::string_view name) {
  std::size_t got = 0;
  while (got < size) {
    const long long n = fs::read_some_at(fd, offset + got, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_system_error("cannot read", name, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::uint64_t data_end_of(int fd, std::uint64_t from, std::uint64_t size) {
  const long long hole = fs::first_hole(fd, from);
  // A negative answer counts everything up to `size` as data; a hole at 5000 with size 4096 gives
  // 4096.
  return hole < 0 ? size : std::min(size, static_cast<std::uint64_t>(hole));
}

}  // namespace zolt::detail
