// SPDX-License-Identifier: MIT
// The physical limits of the job: writes the given byte counts into files of
// the current folder with plain write(2) calls from a ready buffer, one file
// after another on one thread, or with --threads T on T threads, each
// writing whole files (file f on thread f mod T).
// Usage: zolt_write_baseline [--threads T] SIZE...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

bool write_file(const std::string& name, unsigned long long bytes, const std::vector<char>& buffer) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  for (unsigned long long left = bytes; left > 0;) {
    const std::size_t n = left < buffer.size() ? left : buffer.size();
    const ssize_t done = ::write(fd, buffer.data(), n);
    if (done <= 0) return false;
    left -= static_cast<unsigned long long>(done);
  }
  return ::close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  unsigned threads = 1;
  if (argc > 2 && std::strcmp(argv[1], "--threads") == 0) {
    threads = static_cast<unsigned>(std::max(1, std::atoi(argv[2])));
    first = 3;
  }
  std::vector<unsigned long long> sizes;
  for (int a = first; a < argc; ++a) sizes.push_back(std::strtoull(argv[a], nullptr, 10));
  std::vector<int> failed(threads, 0);
  auto work = [&](unsigned t) {
    const std::vector<char> buffer(1 << 20, 'x');
    for (std::size_t f = t; f < sizes.size(); f += threads) {
      if (!write_file("baseline" + std::to_string(f + 1) + ".txt", sizes[f], buffer)) failed[t] = 1;
    }
  };
  std::vector<std::thread> crew;
  for (unsigned t = 1; t < threads; ++t) crew.emplace_back(work, t);
  work(0);
  for (std::thread& t : crew) t.join();
  for (const int f : failed) {
    if (f != 0) return 1;
  }
  return 0;
}
