#include "zolt/append_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "zolt/error.h"

namespace zolt {

namespace {

constexpr std::array<int, 3> kGuarded{SIGINT, SIGTERM, SIGHUP};

// The append in progress, for the signal watcher. Writes to the file happen
// with the mutex held, so the watcher, which takes it and never gives it
// back, undoes the append between two writes and no write comes after.
std::mutex g_mutex;
bool g_armed = false;
int g_fd = -1;
off_t g_old_size = 0;
bool g_remove = false;
const char* g_path = nullptr;

void undo_by_path(const std::string& path, bool remove, std::uint64_t old_size) {
  if (remove) {
    ::unlink(path.c_str());
  } else {
    [[maybe_unused]] const int ignored = ::truncate(path.c_str(), static_cast<off_t>(old_size));
  }
}

[[noreturn]] void watch_signals(sigset_t set) {
  int sig = 0;
  while (sigwait(&set, &sig) != 0) {
  }
  g_mutex.lock();
  if (g_armed) {
    if (g_remove) {
      ::unlink(g_path);
    } else {
      [[maybe_unused]] const int ignored = ::ftruncate(g_fd, g_old_size);
    }
  }
  // End the process the way the signal would have.
  ::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(sig);
  std::_Exit(128 + sig);
}

}  // namespace

AppendFile::AppendFile(std::string path) : path_(std::move(path)) {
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
  arm();
}

AppendFile::AppendFile(Temporary, const std::string& target) : created_(true) {
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  for (unsigned attempt = 0;; ++attempt) {
    path_ = folder + "." + name + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST || attempt == 1000)
      throw_system_error("cannot create a temporary file for", target, errno);
  }
  arm();
}

AppendFile AppendFile::temporary_for(const std::string& target) { return AppendFile(Temporary{}, target); }

void AppendFile::arm() noexcept {
  const std::lock_guard lock(g_mutex);
  g_fd = fd_;
  g_old_size = static_cast<off_t>(old_size_);
  g_remove = created_;
  g_path = path_.c_str();
  g_armed = true;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) undo();
}

void AppendFile::write(const char* data, std::size_t size) {
  std::unique_lock lock(g_mutex);
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      lock.unlock();
      undo();
      throw_system_error("cannot write", path_, err);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void AppendFile::commit() {
  const std::lock_guard lock(g_mutex);
  g_armed = false;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) == 0) return;
  const int err = errno;
  // The descriptor is gone whatever close() said: undo through the name.
  undo_by_path(path_, created_, old_size_);
  throw_system_error("cannot close", path_, err);
}

void AppendFile::commit_replacing(const std::string& target) {
  const std::lock_guard lock(g_mutex);
  g_armed = false;
  const int fd = std::exchange(fd_, -1);
  int err = 0;
  const char* what = "cannot close";
  if (::close(fd) != 0) {
    err = errno;
  } else if (::rename(path_.c_str(), target.c_str()) != 0) {
    err = errno;
    what = "cannot replace";
  }
  if (err == 0) return;
  ::unlink(path_.c_str());
  throw_system_error(what, target, err);
}

void AppendFile::undo() noexcept {
  const std::lock_guard lock(g_mutex);
  g_armed = false;
  if (created_) {
    ::unlink(path_.c_str());
  } else {
    [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(old_size_));
  }
  ::close(fd_);
  fd_ = -1;
}

void guard_files_against_signals() {
  // Blocked here, and so in every thread started later, the signals reach
  // only the watcher, which runs as a plain thread and may take the mutex.
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kGuarded) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(watch_signals, set).detach();
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zolt
