// The one error type of the library: its message says what failed and why,
// ready to be printed after the program's name.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zolt {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws "<what> <path>: <strerror(err)>", e.g. "cannot open QORI1_3000.txt:
// Permission denied".
[[noreturn]] void throw_system_error(std::string_view what, std::string_view path, int err);

}  // namespace zolt
