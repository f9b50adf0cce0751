// SPDX-License-Identifier: MIT
// The long calls of the module with the command's answer to signals.
#pragma once

#include <functional>

namespace zolt::python {

// Runs `call` (which releases the GIL for its work) with the terminating
// signals caught: one that arrives stops the library within a fraction of
// a second, files put back as after any failure. Then the previous handlers
// come back and the signal takes its usual effect: Python's SIGINT handler
// raises KeyboardInterrupt, a signal at its default action ends the process
// by that signal, as it ends the command. Where that raises nothing (a
// handler that returns, or a thread other than the main one), the call
// raises InterruptedError. Needs the GIL. Does not return once the
// interpreter exits on another thread (see stop_calls_at_exit).
void interruptible(const std::function<void()>& call);

// For the interpreter's exit (atexit), with the GIL: stops the calls still
// running on other threads and waits until they have put their files back,
// so that an exit never leaves part of a copy. Those threads, and any that
// starts a call later, then wait without the GIL until the process ends;
// a later call on the exiting thread raises zolt.Error.
void stop_calls_at_exit();

}  // namespace zolt::python
