// SPDX-License-Identifier: MIT
#include "read/read_only_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/file_reads.h"
#include "common/file_system.h"
#include "common/system_error.h"
#include "zolt/error.h"
#include "zolt/interruption.h"

namespace zolt::detail {

ReadOnlyFile::ReadOnlyFile(const std::string& path) : name_(path), owned_(true) {
  // Opening a FIFO that no one writes to returns at once; blocking is
  // turned on again below, so that a stream is then read as any other.
  fd_ = fs::open_file(path, fs::kRead | fs::kNonBlockingOpen | fs::kFollowLinks);
  if (fd_ < 0) throw_system_error("cannot read", path, errno);
  try {
    inspect();
  } catch (...) {
    fs::close_file(fd_);
    throw;
  }
}

ReadOnlyFile::ReadOnlyFile(int fd, std::string name) : name_(std::move(name)), fd_(fd) { inspect(); }

ReadOnlyFile::~ReadOnlyFile() {
  if (owned_) fs::close_file(fd_);
}

void ReadOnlyFile::inspect() {
  fs::FileInfo st;
  if (const int err = fs::info_of(fd_, st); err != 0) throw_system_error("cannot read", name_, err);
  if (st.kind == fs::FileKind::directory) throw_system_error("cannot read", name_, EISDIR);
  regular_ = st.kind == fs::FileKind::regular;
  fifo_ = st.kind == fs::FileKind::fifo && owned_;
  if (owned_ && !regular_) {
    if (const int err = fs::set_blocking(fd_); err != 0) throw_system_error("cannot read", name_, err);
  }
  if (!regular_) return;
  size_ = st.size;
  const long long at = fs::position(fd_);
  start_ = at > 0 ? static_cast<std::uint64_t>(at) : 0;
  if (start_ > size_) start_ = size_;
  // File systems without holes report none: the data end is then the size.
  data_end_ = detail::data_end_of(fd_, start_, size_);
  if (const int err = fs::set_position(fd_, start_); err != 0) throw_system_error("cannot read", name_, err);
}

std::size_t ReadOnlyFile::read_at(std::uint64_t offset, char* out, std::size_t size) const {
  return detail::read_fully_at(fd_, offset, out, size, name_);
}

bool ReadOnlyFile::writer_came() const {
  // In steps, so that a stop asked for is seen within a tenth of a second.
  for (int waited = 0; waited < kWriterWaitMs; waited += 100) {
    throw_if_stop_requested();
    if (fs::wait_readable(fd_, 100)) return true;
  }
  return false;
}

std::size_t ReadOnlyFile::read(char* out, std::size_t size) const {
  for (;;) {
    const long long n = fs::read_some(fd_, out, size);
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
      fs::wait_readable(fd_, 100);
      continue;
    }
    if (errno != EINTR) throw_system_error("cannot read", name_, errno);
    throw_if_stop_requested();
  }
}

}  // namespace zolt::detail
