// SPDX-License-Identifier: MIT
#include "common/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "zolt/error.h"
#include "zolt/interruption.h"

namespace zolt::detail {

void take_lock(int fd, int how, const std::string& path, const WaitNotice& on_wait) {
  if (::flock(fd, how | LOCK_NB) == 0) return;
  if (errno != EWOULDBLOCK) throw_system_error("cannot lock", path, errno);
  if (on_wait) on_wait(path);
  for (;;) {
    throw_if_stop_requested();
    // Where stops are asked for by a signal handler, the signal may reach
    // another thread: the wait looks for the stop now and then instead of
    // sleeping in the kernel.
    const bool watch = stop_requests_on();
    if (::flock(fd, watch ? how | LOCK_NB : how) == 0) return;
    if (errno != EINTR && errno != EWOULDBLOCK) throw_system_error("cannot lock", path, errno);
    if (watch && errno == EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace zolt::detail
