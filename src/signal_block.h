// Keeps the signals that end a run away from the current thread for a scope:
// around updates of state that their handler reads, and around the start of
// worker threads, which inherit the mask and so never run the handler.
#pragma once

#include <signal.h>

#include <array>

namespace zolt {

class SignalBlock {
 public:
  static constexpr std::array<int, 3> kGuarded{SIGINT, SIGTERM, SIGHUP};

  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kGuarded) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace zolt
