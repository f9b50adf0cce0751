// SPDX-License-Identifier: MIT
// The one error type of the library: its message says what failed and why,
// ready to be printed after the program's name.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zolt/export.h"

namespace zolt {

class ZOLT_API Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An Error whose cause is the operating system, such as a file that cannot
// be opened or a disk that is full; code() is the errno value, so that
// callers can tell a missing file from a full disk without parsing text.
class ZOLT_API SystemError : public Error {
 public:
  SystemError(const std::string& message, int code) : Error(message), code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// An Error for memory that could not be had: a matrix or buffer larger than
// what the process may take. The message says which and how large.
class ZOLT_API OutOfMemory : public Error {
 public:
  using Error::Error;
};

// An Error for zstd data whose frame asks for a larger window than the
// memory allowed for reading it (the zstd memory of an InstanceSource or of
// ReadOptions). what() says so as zstd's command does, with its advice
// ("zstd allows it with --long=30 or --memory=1024MB"); reason() is the
// message without the advice, and window() the window the frame asks for
// in bytes (0 when the frame does not say), so that a caller can say how
// to allow it in its own terms.
class ZOLT_API ZstdWindowTooLarge : public Error {
 public:
  ZstdWindowTooLarge(const std::string& reason, const std::string& advice, std::uint64_t window)
      : Error(advice.empty() ? reason : reason + "; " + advice), reason_(reason), window_(window) {}
  const std::string& reason() const noexcept { return reason_; }
  std::uint64_t window() const noexcept { return window_; }

 private:
  std::string reason_;
  std::uint64_t window_;
};

// What a failure says in one line: a zolt::Error's message, "out of memory"
// for std::bad_alloc, the what() of any other exception; "" for none.
ZOLT_API std::string failure_message(const std::exception_ptr& failure);

// `text` as messages show it: every byte that is not printable ASCII
// escaped (CR as \r, LF as \n, TAB as \t, a backslash as \\, others as
// \xHH), so that a file name cannot move the cursor or paint over what the
// terminal shows.
ZOLT_API std::string printable(std::string_view text);

}  // namespace zolt
