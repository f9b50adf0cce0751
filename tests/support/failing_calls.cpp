#include "support/failing_calls.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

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

}  // namespace

// This program's own definitions take the place of the C library's for the
// library under test; they pass through to it unless told to fail.
extern "C" int ftruncate(int fd, off_t length) noexcept {
  if (failing(zolt::test::FailingCalls::undo)) return -1;
  static const auto next = real<int (*)(int, off_t)>("ftruncate");
  return next(fd, length);
}

extern "C" int unlink(const char* path) noexcept {
  if (failing(zolt::test::FailingCalls::undo)) return -1;
  static const auto next = real<int (*)(const char*)>("unlink");
  return next(path);
}

extern "C" int fstat(int fd, struct stat* st) noexcept {
  if (failing(zolt::test::FailingCalls::fstat)) return -1;
  static const auto next = real<int (*)(int, struct stat*)>("fstat");
  return next(fd, st);
}

namespace zolt::test {

FailingCalls::FailingCalls(int err, int calls) {
  g_error = err;
  g_calls = calls;
}
FailingCalls::~FailingCalls() { g_calls = 0; }

}  // namespace zolt::test
