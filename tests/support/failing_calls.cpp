// SPDX-License-Identifier: MIT
#include "support/failing_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace {

std::atomic<int> g_error{0};
std::atomic<int> g_calls{0};

bool failing(int call) {
  if ((g_calls.load() & call) == 0) return false;
  errno = g_error.load();
  return true;
}

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// With 64-bit file offsets on a 32-bit host the C library's headers rename
// the calls that take an offset or a struct stat (ftruncate64, fstat64,
// open64); the definitions below take those names, and so must the calls
// they pass on to.
#if defined(__USE_FILE_OFFSET64) && !defined(__OFF_T_MATCHES_OFF64_T)
#define ZOLT_FILE_CALL(name) name "64"
#else
#define ZOLT_FILE_CALL(name) name
#endif

}  // namespace

// This program's own definitions take the place of the C library's for the
// library under test; they pass through to it unless told to fail.
extern "C" int ftruncate(int fd, off_t length) noexcept {
  if (failing(zolt::test::FailingCalls::undo)) return -1;
  static const auto next = real<int (*)(int, off_t)>(ZOLT_FILE_CALL("ftruncate"));
  return next(fd, length);
}

extern "C" int unlink(const char* path) noexcept {
  if (failing(zolt::test::FailingCalls::undo)) return -1;
  static const auto next = real<int (*)(const char*)>("unlink");
  return next(path);
}

extern "C" int fstat(int fd, struct stat* st) noexcept {
  if (failing(zolt::test::FailingCalls::fstat)) return -1;
  static const auto next = real<int (*)(int, struct stat*)>(ZOLT_FILE_CALL("fstat"));
  return next(fd, st);
}

extern "C" int close(int fd) {
  static const auto next = real<int (*)(int)>("close");
  // A close that reports a failure has still released the descriptor (and
  // its lock) on Linux; keeping it open would hold the lock for ever.
  if (failing(zolt::test::FailingCalls::close)) {
    const int err = errno;
    next(fd);
    errno = err;
    return -1;
  }
  return next(fd);
}

extern "C" int flock(int fd, int operation) noexcept {
  if ((g_calls.load() & zolt::test::FailingCalls::signal_at_flock) != 0) kill(getpid(), g_error.load());
  if ((operation & LOCK_EX) != 0 && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY &&
      failing(zolt::test::FailingCalls::read_only_flock)) {
    return -1;
  }
  static const auto next = real<int (*)(int, int)>("flock");
  return next(fd, operation);
}

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  if ((flags & O_TMPFILE) == O_TMPFILE && failing(zolt::test::FailingCalls::unnamed_files)) return -1;
  static const auto next = real<int (*)(const char*, int, ...)>(ZOLT_FILE_CALL("open"));
  return next(path, flags, mode);
}

namespace zolt::test {

FailingCalls::FailingCalls(int err, int calls) : error_before_(g_error), calls_before_(g_calls) {
  g_error = err;
  g_calls = calls;
}

FailingCalls::~FailingCalls() {
  g_error = error_before_;
  g_calls = calls_before_;
}

}  // namespace zolt::test
