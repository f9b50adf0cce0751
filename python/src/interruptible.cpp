// SPDX-License-Identifier: MIT
#include "interruptible.h"

#include <pybind11/pybind11.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "common/stop_requests.h"
#include "zolt/error.h"
#include "zolt/interruption.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// Those that the command's signal guard turns into an undo; SIGPIPE is
// Python's to ignore.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU};
constexpr std::size_t kCount = std::size(kSignals);

extern "C" void ask_for_stop(int sig) { request_stop(sig); }

// The stop asked for when the interpreter exits during a call: not a
// signal, so nothing is raised for it once the call has put its files back.
constexpr int kExitStop = -1;

// How long an exit waits for the calls to put their files back: they stop
// within a fraction of a second, but for a read blocked on a silent pipe.
constexpr auto kExitWait = std::chrono::seconds(30);

// For a daemon thread once the interpreter exits: back in Python, it would
// run on (a call's InterruptedError reported as "Exception in thread ...",
// cut off by the exit) while the interpreter is taken down. It gives up the
// GIL for good and sleeps until the process ends, its files put back or
// complete.
[[noreturn]] void wait_for_the_end() {
  PyEval_SaveThread();
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// The handlers are taken over by the first call that starts and given back
// by the last that ends: calls on several threads share them.
class Handlers {
 public:
  void take() {
    std::unique_lock lock(mutex_);
    if (exiting_) {
      if (std::this_thread::get_id() == exit_thread_)
        throw Error("the interpreter is exiting; no call of zolt starts now");
      lock.unlock();
      wait_for_the_end();
    }
    if (calls_++ > 0) return;
    clear_stop();
    detail::begin_stop_requests();
    struct sigaction ours {};
    ours.sa_handler = ask_for_stop;
    sigemptyset(&ours.sa_mask);
    for (const int sig : kSignals) sigaddset(&ours.sa_mask, sig);
    // No SA_RESTART: a blocking call that the signal reaches returns at once.
    for (std::size_t n = 0; n < kCount; ++n) {
      taken_[n] = sigaction(kSignals[n], nullptr, &before_[n]) == 0 && before_[n].sa_handler != SIG_IGN &&
                  sigaction(kSignals[n], &ours, nullptr) == 0;
    }
  }

  // The signal that asked for the stop, when this was the last call.
  int give_back() {
    const std::lock_guard lock(mutex_);
    if (--calls_ > 0) return 0;
    for (std::size_t n = 0; n < kCount; ++n) {
      if (taken_[n]) sigaction(kSignals[n], &before_[n], nullptr);
    }
    detail::end_stop_requests();
    const int sig = stop_requested();
    clear_stop();
    ended_.notify_all();
    return sig;
  }

  // At the interpreter's exit, with the GIL: the calls still running on
  // other threads (daemon threads, which the exit does not wait for) stop
  // as after a signal and put their files back before the process ends, and
  // no call starts after this.
  void stop_all() {
    {
      const std::lock_guard lock(mutex_);
      exiting_ = true;
      exit_thread_ = std::this_thread::get_id();
      if (calls_ == 0) return;
      request_stop(kExitStop);
    }
    // The calls take the GIL and then the mutex on their way out: the GIL
    // is given up first and taken back last.
    const py::gil_scoped_release unlocked;
    std::unique_lock lock(mutex_);
    ended_.wait_for(lock, kExitWait, [this] { return calls_ == 0; });
  }

  // Whether the interpreter's exit has begun on another thread than this.
  bool exiting_elsewhere() {
    const std::lock_guard lock(mutex_);
    return exiting_ && std::this_thread::get_id() != exit_thread_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool exiting_ = false;
  std::thread::id exit_thread_;
  int calls_ = 0;
  struct sigaction before_[kCount] {};
  bool taken_[kCount] = {};
};

Handlers& handlers() {
  static Handlers h;
  return h;
}

[[noreturn]] void raise_interrupted(int sig) {
  const std::string what =
      sig == kExitStop ? "the interpreter exited during the call, which stopped and put back what it wrote"
                       : Interrupted(sig).what();
  PyErr_SetString(PyExc_InterruptedError, what.c_str());
  throw py::error_already_set();
}

}  // namespace

void interruptible(const std::function<void()>& call) {
  Handlers& h = handlers();
  h.take();
  int stopped_by = 0;
  try {
    call();
  } catch (const Interrupted& e) {
    stopped_by = e.signal();
  } catch (...) {
    if (const int sig = h.give_back(); sig > 0) ::raise(sig);
    if (h.exiting_elsewhere()) wait_for_the_end();
    throw;
  }
  const int sig = h.give_back();
  if (h.exiting_elsewhere()) wait_for_the_end();
  if (sig > 0) {
    // With the old handler back: Python's marks the signal for the main
    // thread; the default action ends the process here.
    ::raise(sig);
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
  // Stopped, and nothing raised for it: the call did not do its work.
  if (stopped_by != 0) raise_interrupted(stopped_by);
}

void stop_calls_at_exit() { handlers().stop_all(); }

}  // namespace zolt::python
