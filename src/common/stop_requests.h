// SPDX-License-Identifier: MIT
// Stop requests watched during lock waits, for the Python module, which
// catches signals itself and asks for stops (zolt/interruption.h): between
// begin_stop_requests() and end_stop_requests() (they nest), a wait for
// another writer's lock looks for a stop every 50 ms instead of sleeping in
// the kernel until the lock is free, since the signal may reach another
// thread than the waiting one.
#pragma once

namespace zolt::detail {

void begin_stop_requests() noexcept;
void end_stop_requests() noexcept;
bool stop_requests_on() noexcept;

}  // namespace zolt::detail
