// SPDX-License-Identifier: MIT
// Standard output with every write checked: a full disk or a closed pipe is
// a failure of the command, never an exit status of 0 over lost output.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "common/wait_notice.h"
#include "zolt/error.h"

namespace zolt::tool {

// Writes `text` to standard output and flushes it; throws zolt::Error
// ("cannot write to standard output: No space left on device") on failure.
void print(std::string_view text);

// Makes print() fail as on a closed standard output ("Bad file
// descriptor"): for one that was closed at the start and now writes to
// /dev/null, so that no file could take its place.
void treat_output_as_closed();

// What a run says on standard error, a terminal or a batch job's log, when
// it has waited a second for another run's file ("zolt: waiting for X,
// which another run is writing"), after finish() (such as ending a
// progress line).
WaitNotice wait_notice(std::function<void()> finish = {});

// Closes standard output at the end of the command, so that a failure the
// system reports only then is caught too; throws like print().
void close_output();

// The reader of standard output went away (a pipe into `head`): not a
// failure to tell, but the run ends, as a program that SIGPIPE ends.
class OutputClosed : public Error {
 public:
  OutputClosed() : Error("standard output was closed by its reader") {}
};

// Ends the process as SIGPIPE ends one that writes to a closed pipe: no
// message, and the status a shell shows as 141.
[[noreturn]] void end_as_closed_pipe();

// Instance bytes for standard output, in the shape of the file classes
// (write, commit, abandon), written straight to descriptor 1 in order.
class StandardOutput {
 public:
  // Throws zolt::Error when standard output is a terminal and
  // `terminal_allowed` is false: binary data or a million lines would
  // flood it.
  explicit StandardOutput(bool terminal_allowed);

  // All `size` bytes; throws OutputClosed when the reader has gone, and
  // zolt::Error "cannot write to standard output: reason" on any other
  // failure.
  void write(const char* data, std::size_t size);
  void commit() {}
  // What was written is the reader's already.
  void abandon() {}
};

}  // namespace zolt::tool
