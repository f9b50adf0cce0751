// SPDX-License-Identifier: MIT
// POSIX, with Linux's affinity mask, glibc's signal names and transparent
// huge pages where they exist; ZOLT_PORTABLE_POSIX forces the portable
// forms, as a system without them runs.
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "common/huge_pages.h"
#include "common/system.h"

#if defined(__linux__) && defined(__GLIBC__) && !defined(ZOLT_PORTABLE_POSIX)
#define ZOLT_LINUX_CALLS 1
#endif

namespace zolt::detail {

unsigned cpu_count() noexcept {
#ifdef ZOLT_LINUX_CALLS
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
  // The CPUs online, which is what a process may use where nothing binds it.
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0) return static_cast<unsigned>(online);
  return std::max(1u, std::thread::hardware_concurrency());
}

std::string signal_name(int sig) {
#ifdef ZOLT_LINUX_CALLS
  const char* abbrev = sigabbrev_np(sig);
  return abbrev != nullptr ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
#else
  // The signals that end a process, which are those an interruption names.
  static const struct {
    int sig;
    const char* name;
  } kNames[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
                {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"},
                {SIGPIPE, "SIGPIPE"}, {SIGABRT, "SIGABRT"}, {SIGKILL, "SIGKILL"}, {SIGXFSZ, "SIGXFSZ"}};
  for (const auto& n : kNames) {
    if (n.sig == sig) return n.name;
  }
  return "signal " + std::to_string(sig);
#endif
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
#if defined(MADV_HUGEPAGE) && !defined(ZOLT_PORTABLE_POSIX)
  if (bytes > skip && (bytes - skip) / page > 0)
    ::madvise(start + skip, (bytes - skip) / page * page, MADV_HUGEPAGE);
#else
  (void)bytes;
  (void)skip;
#endif
}

}  // namespace zolt::detail
