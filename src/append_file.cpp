#include "zolt/append_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "signal_block.h"
#include "zolt/error.h"

namespace zolt {

namespace {

// The append in progress, for the signal handler. Written only with the
// guarded signals blocked, so the handler never sees it half updated.
volatile sig_atomic_t g_armed = 0;
int g_fd = -1;
off_t g_old_size = 0;
bool g_remove = false;
const char* g_path = nullptr;

void arm(int fd, off_t old_size, bool remove, const char* path) {
  g_fd = fd;
  g_old_size = old_size;
  g_remove = remove;
  g_path = path;
  g_armed = 1;
}

extern "C" void undo_and_die(int sig) {
  if (g_armed != 0) {
    // Only async-signal-safe calls here.
    if (g_remove) {
      ::unlink(g_path);
    } else {
      [[maybe_unused]] int ignored = ::ftruncate(g_fd, g_old_size);
    }
  }
  // The signal stays blocked until the handler returns; it is then delivered
  // again with its default action and ends the process as usual.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

AppendFile::AppendFile(std::string path) : path_(std::move(path)) {
  const SignalBlock block;
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ >= 0 || errno != ENOENT) break;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      created_ = true;
      break;
    }
    if (errno != EEXIST) break;  // else someone created it meanwhile: open that
  }
  if (fd_ < 0) throw_system_error("cannot open", path_, errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    undo();
    throw_system_error("cannot open", path_, err);
  }
  old_size_ = static_cast<std::uint64_t>(st.st_size);
  arm(fd_, st.st_size, created_, path_.c_str());
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) undo();
}

void AppendFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      undo();
      throw_system_error("cannot write", path_, err);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void AppendFile::commit() {
  const SignalBlock block;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) == 0) {
    g_armed = 0;
    return;
  }
  const int err = errno;
  // The descriptor is gone whatever close() said: undo through the name.
  if (created_) {
    ::unlink(path_.c_str());
  } else {
    [[maybe_unused]] int ignored = ::truncate(path_.c_str(), static_cast<off_t>(old_size_));
  }
  g_armed = 0;
  throw_system_error("cannot close", path_, err);
}

void AppendFile::undo() noexcept {
  const SignalBlock block;
  if (created_) {
    ::unlink(path_.c_str());
  } else {
    [[maybe_unused]] int ignored = ::ftruncate(fd_, static_cast<off_t>(old_size_));
  }
  ::close(fd_);
  fd_ = -1;
  g_armed = 0;
}

void guard_files_against_signals() {
  struct sigaction action {};
  action.sa_handler = undo_and_die;
  sigemptyset(&action.sa_mask);
  for (const int sig : SignalBlock::kGuarded) sigaddset(&action.sa_mask, sig);
  for (const int sig : SignalBlock::kGuarded) ::sigaction(sig, &action, nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zolt
