// SPDX-License-Identifier: MIT
// The limit of checking a file: reads it once with plain read(2) calls into
// a ready 1 MiB buffer, and looks at nothing.
// Usage: zolt_read_baseline FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::vector<char> buffer(1 << 20);
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) return 1;
    if (n == 0) break;
  }
  return ::close(fd) == 0 ? 0 : 1;
}
