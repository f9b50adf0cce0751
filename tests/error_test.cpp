// SPDX-License-Identifier: MIT
#include "zolt/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/system_error.h"

namespace {

// Runs f and turns whatever it throws, of any type, even a plain int, into a pointer that can be
// passed to failure_message; a null pointer means f returned normally. The table test below
// compares only the resulting line, while the last test catches the exception itself to read its
// code.
std::exception_ptr thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// The one ladder of both programs' main: every failure becomes one line.
TEST(Error, EveryFailureHasItsOneLine) {
  // The texts after the file name, and the whole line for EAGAIN, are the C library's wording of
  // the errno value. The last row throws nothing, so it covers the null pointer.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { throw zolt::Error("cannot use the output folder x: Not a directory"); },
       "cannot use the output folder x: Not a directory"},
      {[] { zolt::detail::throw_system_error("cannot write", "QORI1_3000.txt", ENOSPC); },
       "cannot write QORI1_3000.txt: No space left on device"},
      {[] { throw std::bad_alloc(); }, "out of memory"},
      {[] { throw std::system_error(EAGAIN, std::generic_category()); }, "Resource temporarily unavailable"},
      {[] { throw std::runtime_error("a worker failed"); }, "a worker failed"},
      {[] { throw 42; }, "unexpected failure"},
      {[] {}, ""},
  };
  for (const auto& [raise, message] : cases) EXPECT_EQ(zolt::failure_message(thrown(raise)), message);
}

TEST(Error, SystemErrorKeepsTheCode) {
  // Starts at a value that is not ENOENT: if nothing were thrown, the handler and its check would
  // be skipped, and only the comparison at the end would fail.
  int code = 0;
  try {
    zolt::detail::throw_system_error("cannot open", "a.txt", ENOENT);
  } catch (const zolt::SystemError& e) {
    code = e.code();
    EXPECT_STREQ(e.what(), "cannot open a.txt: No such file or directory");
  }
  EXPECT_EQ(code, ENOENT);
}

}  // namespace
