// SPDX-License-Identifier: MIT
// Interruptions that leave no partial file: for programs that write with
// AppendFile and NewFile.
#pragma once

#include <string_view>

namespace zolt {

// Makes every signal that would end the process (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE) undo every append and
// remove every new file not yet committed, then end the process by that
// signal, as it would have ended without this; a signal that the process
// inherited as ignored stays ignored. SIGXFSZ is ignored, so that a
// file-size limit fails a write instead of killing the process. An undo that
// fails is reported on standard error, as "<program>: interrupted by SIGTERM
// and could not restore X: reason".
//
// Call it first thing in main, before any other thread starts: it blocks
// those signals in the calling thread, and so in every thread started
// later, and leaves them to a watcher thread of its own. A signal sent to
// one thread (a write to a closed pipe raises SIGPIPE in the writer) then
// stays pending there and the write fails with EPIPE instead. Throws
// zolt::Error "cannot start the signal watcher thread: reason", with the
// signals as they were, when that thread cannot start. Later calls do
// nothing. A library user with signal handling of their own does not call
// it.
void guard_files_against_signals(std::string_view program);

// Ends the process by signal `sig` with its default action, as the signal
// itself would have ended it (unblocked in the calling thread first);
// _Exit(128 + sig) when that does not end it.
[[noreturn]] void end_by_signal(int sig);

// Ends the process as a write to a pipe whose reader is gone ends it: by
// SIGPIPE on POSIX; on Windows, which has no such signal, with status 141
// (128 + 13, what a POSIX shell shows for SIGPIPE) and no message.
[[noreturn]] void end_by_closed_pipe();

}  // namespace zolt
