// SPDX-License-Identifier: MIT
// What differs when the tests of a cross build run under qemu-user, which
// the build defines ZOLT_UNDER_QEMU for.
#pragma once

#include <string>
#include <string_view>

namespace zolt::test {

// qemu-user does not apply RLIMIT_AS to the program it runs: the limit
// would bind the emulator itself.
#if defined(ZOLT_UNDER_QEMU)
inline constexpr const char* kNoAddressLimit = "qemu-user does not apply RLIMIT_AS to the program it runs";
#else
inline constexpr const char* kNoAddressLimit = nullptr;
#endif

// `err` without the line qemu-user itself writes when a signal that dumps
// core ends the program ("qemu: uncaught target signal 3 (Quit) - core
// dumped"): what the program wrote.
inline std::string without_emulator_report(std::string err) {
#if defined(ZOLT_UNDER_QEMU)
  constexpr std::string_view kReport = "qemu: uncaught target signal ";
  const std::size_t at = err.rfind(kReport);
  if (at != std::string::npos && (at == 0 || err[at - 1] == '\n')) err.erase(at);
#endif
  return err;
}

}  // namespace zolt::test
