// SPDX-License-Identifier: MIT
#include <windows.h>

#include <csignal>
#include <thread>

#include "common/huge_pages.h"
#include "common/system.h"

namespace zolt::detail {

unsigned cpu_count() noexcept {
  // The process's affinity mask covers its processor group, at most 64
  // CPUs; a process runs in one group unless it asks for more.
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    unsigned count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  if (active > 0) return active;
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

std::string signal_name(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGBREAK:
      return "SIGBREAK";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal " + std::to_string(sig);
  }
}

// Large pages on Windows need a privilege and memory allocated for them:
// nothing to advise for memory that is already there.
void advise_huge_pages(const void*, std::size_t) {}

}  // namespace zolt::detail
