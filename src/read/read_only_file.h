// SPDX-License-Identifier: MIT
// A file opened for reading only, the one way the library opens what it
// reads: never blocking in open (a FIFO without a writer), never taking a
// terminal, and telling a regular file from a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zolt::detail {

class ReadOnlyFile {
 public:
  // Throws zolt::Error "cannot read <path>: <reason>"; a folder is refused.
  explicit ReadOnlyFile(const std::string& path);
  // Takes `fd` as it is, without closing it; `name` stands for it in messages.
  ReadOnlyFile(int fd, std::string name);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  const std::string& name() const { return name_; }
  // For the lock that keeps writers out while the file is read.
  int fd() const { return fd_; }

  // A regular file is read at offsets; anything else (pipe, FIFO, socket,
  // character device) only as a stream, in order.
  bool regular() const { return regular_; }
  // Regular files: the size, and how much of it from `start()` is data the
  // file really holds before its first hole (a sparse file reads zeros
  // there that nothing wrote).
  std::uint64_t size() const { return size_; }
  std::uint64_t data_end() const { return data_end_; }
  // Where reading began: 0 for a path, the descriptor's offset otherwise.
  std::uint64_t start() const { return start_; }

  // Up to `size` bytes from `offset` (regular files); fewer only at the end.
  std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) const;
  // Up to `size` bytes from the current position; 0 only at the end. A
  // FIFO opened by its path without a writer waits up to a second for one,
  // then throws zolt::Error "cannot read X: no writer opened the FIFO
  // within 1 second".
  std::size_t read(char* out, std::size_t size) const;

 private:
  void inspect();
  bool writer_came() const;

  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  bool fifo_ = false;  // a named FIFO opened here
  mutable bool read_any_ = false;
  static constexpr int kWriterWaitMs = 1000;
  std::uint64_t size_ = 0;
  std::uint64_t data_end_ = 0;
  std::uint64_t start_ = 0;
};

}  // namespace zolt::detail
