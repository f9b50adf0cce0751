// SPDX-License-Identifier: MIT
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/system.h"
#include "files/guarded_file.h"
#include "files/signal_guard.h"
#include "zolt/error.h"

namespace zolt {

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE};

struct Watch {
  sigset_t signals;
  std::string program;
};

void say(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void* watch_signals(void* arg) {
  const Watch& watch = *static_cast<const Watch*>(arg);
  int sig = 0;
  while (sigwait(&watch.signals, &sig) != 0) {
  }
  std::string failures = detail::GuardedFile::undo_all_for_exit();
  for (std::size_t at = 0; at < failures.size();) {
    const std::size_t end = failures.find('\n', at);
    say(watch.program + ": interrupted by " + detail::signal_name(sig) + " and " +
        failures.substr(at, end - at + 1));
    at = end + 1;
  }
  end_by_signal(sig);
}

}  // namespace

void end_by_signal(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(sig);
  std::_Exit(128 + sig);
}

void end_by_closed_pipe() { end_by_signal(SIGPIPE); }

void guard_files_against_signals(std::string_view program) {
  static std::atomic<bool> guarded{false};
  if (guarded.exchange(true)) return;
  // Never destroyed: the watcher may still read it while the process exits.
  auto* watch = new Watch{{}, std::string(program)};
  sigemptyset(&watch->signals);
  for (const int sig : kEnding) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaddset(&watch->signals, sig);
  }
  // Blocked here, and so in every thread started later, the signals reach
  // only the watcher, which runs as a plain thread and may take the mutexes.
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &watch->signals, &before);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // It needs little stack; a small one still starts when address space is
  // tight.
  pthread_attr_setstacksize(&attr, std::size_t{256} * 1024);
  pthread_t thread;
  const int err = pthread_create(&thread, &attr, watch_signals, watch);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    delete watch;
    guarded = false;
    throw Error(std::string("cannot start the signal watcher thread: ") + std::strerror(err));
  }
  pthread_detach(thread);
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zolt
