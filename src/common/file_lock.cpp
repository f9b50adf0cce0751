// SPDX-License-Identifier: MIT
#include "common/file_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/stop_requests.h"
#include "common/system_error.h"
#include "zolt/error.h"
#include "zolt/interruption.h"

namespace zolt::detail {

void take_lock(int fd, fs::LockKind kind, const std::string& path, const WaitNotice& on_wait) {
  if (const int err = fs::lock_file(fd, kind, false); err != EWOULDBLOCK) {
    if (err != 0) throw_system_error("cannot lock", path, err);
    return;
  }
  // A wait told at once would fill a batch job's log with the notices of
  // turns of a few milliseconds: it is told once it has lasted a second.
  using Clock = std::chrono::steady_clock;
  const auto told_at = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < told_at) {
    throw_if_stop_requested();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int err = fs::lock_file(fd, kind, false);
    if (err == 0) return;
    if (err != EINTR && err != EWOULDBLOCK) throw_system_error("cannot lock", path, err);
  }
  if (on_wait) on_wait(path);
  for (;;) {
    throw_if_stop_requested();
    // Where stops are asked for by a signal handler, the signal may reach
    // another thread: the wait looks for the stop now and then instead of
    // sleeping in the kernel.
    const bool watch = stop_requests_on();
    const int err = fs::lock_file(fd, kind, !watch);
    if (err == 0) return;
    if (err != EINTR && err != EWOULDBLOCK) throw_system_error("cannot lock", path, err);
    if (watch && err == EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace zolt::detail
