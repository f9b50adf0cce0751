// SPDX-License-Identifier: MIT
#include <sched.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "common/huge_pages.h"
#include "common/system.h"

namespace zolt::detail {

unsigned cpu_count() noexcept {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::string signal_name(int sig) {
  const char* abbrev = sigabbrev_np(sig);
  return abbrev != nullptr ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

void advise_huge_pages(const void* data, std::size_t bytes) {
  // The whole pages inside the memory, counted from its start so that no
  // address past its end is formed.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  auto* const start = static_cast<char*>(const_cast<void*>(data));
  const std::size_t off = reinterpret_cast<std::uintptr_t>(start) % page;
  const std::size_t skip = off == 0 ? 0 : page - off;
  // Advice only: a system without transparent huge pages refuses it, and
  // the memory works the same.
  if (bytes > skip && (bytes - skip) / page > 0)
    ::madvise(start + skip, (bytes - skip) / page * page, MADV_HUGEPAGE);
}

}  // namespace zolt::detail
