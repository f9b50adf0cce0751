// SPDX-License-Identifier: MIT
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/system.h"
#include "common/windows_calls.h"
#include "files/guarded_file.h"
#include "files/signal_guard.h"
#include "zolt/error.h"

namespace zolt {

namespace {

// What the console's own handler gives a process that Ctrl-C ends.
constexpr UINT kEndedByConsole = 0xC000013A;  // STATUS_CONTROL_C_EXIT
constexpr UINT kEndedByClosedPipe = 128 + 13;

// Never destroyed: the handler may still read it while the process ends.
const std::string* g_program = nullptr;

void say(const std::string& text) {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD done = 0;
  for (std::size_t at = 0; err != nullptr && err != INVALID_HANDLE_VALUE && at < text.size(); at += done) {
    if (::WriteFile(err, text.data() + at, static_cast<DWORD>(text.size() - at), &done, nullptr) == 0 ||
        done == 0)
      return;
  }
}

// Ctrl-C, Ctrl-Break and the closing of the console (or the end of the
// session) come to this handler on a thread of their own, which may take
// the mutexes: it undoes every file, as the POSIX watcher does for a signal.
BOOL WINAPI on_console_event(DWORD event) {
  int sig = SIGTERM;
  if (event == CTRL_C_EVENT) sig = SIGINT;
  if (event == CTRL_BREAK_EVENT) sig = SIGBREAK;
  const std::string failures = detail::GuardedFile::undo_all_for_exit();
  for (std::size_t at = 0; at < failures.size();) {
    const std::size_t end = failures.find('\n', at);
    say(*g_program + ": interrupted by " + detail::signal_name(sig) + " and " +
        failures.substr(at, end - at + 1));
    at = end + 1;
  }
  end_by_signal(sig);
}

}  // namespace

void end_by_signal(int) {
  // At once, without the exit handlers: other threads may be mid-write,
  // waiting for the files' mutexes that the undo keeps.
  ::TerminateProcess(::GetCurrentProcess(), kEndedByConsole);
  std::_Exit(static_cast<int>(kEndedByConsole));
}

void end_by_closed_pipe() {
  ::TerminateProcess(::GetCurrentProcess(), kEndedByClosedPipe);
  std::_Exit(kEndedByClosedPipe);
}

void guard_files_against_signals(std::string_view program) {
  static std::atomic<bool> guarded{false};
  if (guarded.exchange(true)) return;
  g_program = new std::string(program);
  if (::SetConsoleCtrlHandler(on_console_event, TRUE) == 0) {
    guarded = false;
    throw Error(std::string("cannot watch for Ctrl-C: ") +
                std::strerror(detail::win::errno_of(::GetLastError())));
  }
}

}  // namespace zolt
