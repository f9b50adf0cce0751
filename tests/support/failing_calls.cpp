#include "support/failing_calls.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> g_error{0};

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// This program's own definitions take the place of the C library's for the
// library under test; they pass through to it unless told to fail.
extern "C" int ftruncate(int fd, off_t length) noexcept {
  if (const int err = g_error.load(); err != 0) {
    errno = err;
    return -1;
  }
  static const auto next = real<int (*)(int, off_t)>("ftruncate");
  return next(fd, length);
}

extern "C" int unlink(const char* path) noexcept {
  if (const int err = g_error.load(); err != 0) {
    errno = err;
    return -1;
  }
  static const auto next = real<int (*)(const char*)>("unlink");
  return next(path);
}

namespace zolt::test {

FailingCalls::FailingCalls(int err) { g_error = err; }
FailingCalls::~FailingCalls() { g_error = 0; }

}  // namespace zolt::test
