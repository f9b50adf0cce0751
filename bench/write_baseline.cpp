// SPDX-License-Identifier: MIT
// The physical limit of the job: writes the given byte counts into ten files
// of the current folder with plain write(2) calls from a ready buffer.
// Usage: write_baseline SIZE...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<char> buffer(1 << 20, 'x');
  for (int f = 1; f < argc; ++f) {
    const std::string name = "baseline" + std::to_string(f) + ".txt";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    for (unsigned long long left = std::strtoull(argv[f], nullptr, 10); left > 0;) {
      const std::size_t n = left < buffer.size() ? left : buffer.size();
      const ssize_t done = ::write(fd, buffer.data(), n);
      if (done <= 0) return 1;
      left -= static_cast<unsigned long long>(done);
    }
    if (::close(fd) != 0) return 1;
  }
  return 0;
}
