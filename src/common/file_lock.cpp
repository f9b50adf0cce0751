// SPDX-License-Identifier: MIT
#include "common/file_lock.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "common/stop_requests.h"
#include "common/system_error.h"
#include "zolt/error.h"
#include "zolt/interruption.h"

namespace zolt::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until lock(wait) gives 0: in the kernel, or, where stops are asked
// for by a signal handler (the signal may reach another thread), looking for
// the stop now and then. A wait is told once it has lasted a second: turns
// of a few milliseconds would fill a batch job's log with notices.
void wait_for(const std::function<int(bool)>& lock, const std::string& path, const WaitNotice& on_wait,
              Clock::time_point tell_at, bool& told) {
  for (;;) {
    throw_if_stop_requested();
    if (!told && Clock::now() >= tell_at) {
      told = true;
      if (on_wait) on_wait(path);
    }
    const bool watch = stop_requests_on() || !told;
    const int err = lock(!watch);
    if (err == 0) return;
    if (err != EINTR && err != EWOULDBLOCK) throw_system_error("cannot lock", path, err);
    if (watch && err == EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

int try_lock(int fd, fs::LockKind kind) {
  if (const int err = fs::lock_gate(fd, kind, false); err != 0) return err;
  const int err = fs::lock_file(fd, kind, false);
  fs::unlock_gate(fd);
  return err;
}

void take_lock(int fd, fs::LockKind kind, const std::string& path, const WaitNotice& on_wait) {
  if (const int err = try_lock(fd, kind); err != EWOULDBLOCK) {
    if (err != 0) throw_system_error("cannot lock", path, err);
    return;
  }
  const auto tell_at = Clock::now() + std::chrono::seconds(1);
  bool told = false;
  // Through the gate first: a writer holds it while it waits, so that the
  // readers who come after it wait behind it and the shared locks of those
  // before it end, and it gets the file in the time their reads take.
  wait_for([&](bool wait) { return fs::lock_gate(fd, kind, wait); }, path, on_wait, tell_at, told);
  try {
    wait_for([&](bool wait) { return fs::lock_file(fd, kind, wait); }, path, on_wait, tell_at, told);
  } catch (...) {
    fs::unlock_gate(fd);
    throw;
  }
  fs::unlock_gate(fd);
}

}  // namespace zolt::detail
