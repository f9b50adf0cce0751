// SPDX-License-Identifier: MIT
#include "read/read_only_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/file_reads.h"
#include "zolt/error.h"
#include "zolt/interruption.h"

namespace zolt::detail {

ReadOnlyFile::ReadOnlyFile(const std::string& path) : name_(path), owned_(true) {
  // O_NONBLOCK: opening a FIFO that no one writes to returns at once; it is
  // cleared below, so that a stream is then read as any other.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw_system_error("cannot read", path, errno);
  try {
    inspect();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

ReadOnlyFile::ReadOnlyFile(int fd, std::string name) : name_(std::move(name)), fd_(fd) { inspect(); }

ReadOnlyFile::~ReadOnlyFile() {
  if (owned_) ::close(fd_);
}

void ReadOnlyFile::inspect() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw_system_error("cannot read", name_, errno);
  if (S_ISDIR(st.st_mode)) throw_system_error("cannot read", name_, EISDIR);
  regular_ = S_ISREG(st.st_mode);
  fifo_ = S_ISFIFO(st.st_mode) && owned_;
  if (owned_ && !regular_) {
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)
      throw_system_error("cannot read", name_, errno);
  }
  if (!regular_) return;
  size_ = static_cast<std::uint64_t>(st.st_size);
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  start_ = at > 0 ? static_cast<std::uint64_t>(at) : 0;
  if (start_ > size_) start_ = size_;
  // File systems without holes report none: the data end is then the size.
  data_end_ = detail::data_end_of(fd_, start_, size_);
  if (::lseek(fd_, static_cast<off_t>(start_), SEEK_SET) < 0) throw_system_error("cannot read", name_, errno);
}

std::size_t ReadOnlyFile::read_at(std::uint64_t offset, char* out, std::size_t size) const {
  return detail::read_fully_at(fd_, offset, out, size, name_);
}

bool ReadOnlyFile::writer_came() const {
  // In steps, so that a stop asked for is seen within a tenth of a second.
  for (int waited = 0; waited < kWriterWaitMs; waited += 100) {
    throw_if_stop_requested();
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) return true;
  }
  return false;
}

std::size_t ReadOnlyFile::read(char* out, std::size_t size) const {
  for (;;) {
    const ssize_t n = ::read(fd_, out, size);
    if (n == 0 && fifo_ && !read_any_) {
      // No writer yet: one that is opening the FIFO as it was opened here
      // is given a moment to arrive, so that `producer > fifo & zolt
      // verify fifo` does not race. A FIFO that no one writes to is said
      // to be one, not read as empty.
      read_any_ = true;
      if (writer_came()) continue;
      throw Error("cannot read " + name_ + ": no writer opened the FIFO within " +
                  std::to_string(kWriterWaitMs / 1000) + " second");
    }
    if (n > 0) read_any_ = true;
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor handed over in non-blocking mode: wait for data,
      // looking for a stop asked for now and then.
      throw_if_stop_requested();
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (errno != EINTR) throw_system_error("cannot read", name_, errno);
    throw_if_stop_requested();
  }
}

}  // namespace zolt::detail
