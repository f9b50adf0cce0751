// SPDX-License-Identifier: MIT
// Stopping the library's long calls (writing, reading, verifying, filling)
// at the next chunk, for callers that catch signals themselves, such as the
// Python module: its handler asks for the stop, the call in progress throws
// Interrupted within a fraction of a second, and what it was writing is put
// back as after any failure. verify's wait for a writer's lock ends too
// when the signal, caught without SA_RESTART, reaches the waiting thread.
#pragma once

#include <string>

#include "zolt/error.h"
#include "zolt/export.h"

namespace zolt {

// Thrown by a call that stopped because request_stop(sig) was called.
class ZOLT_API Interrupted : public Error {
 public:
  explicit Interrupted(int sig);
  int signal() const noexcept { return signal_; }

 private:
  int signal_;
};

// Asks every call in progress, and every call until clear_stop(), to stop.
// Safe to call from a signal handler.
ZOLT_API void request_stop(int sig) noexcept;

// The signal of the stop asked for, or 0.
ZOLT_API int stop_requested() noexcept;

ZOLT_API void clear_stop() noexcept;

// Throws Interrupted when a stop was asked for.
inline void throw_if_stop_requested() {
  if (const int sig = stop_requested(); sig != 0) throw Interrupted(sig);
}

}  // namespace zolt
