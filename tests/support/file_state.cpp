// SPDX-License-Identifier: MIT
#include "support/file_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zolt::test {

// Reads and changes the state of files, locks and processes that a test compares or waits on. Each
// lock question goes through flocks_on(), which parses /proc/locks afresh on every call and keeps
// nothing; lock_waiters() and lock_holder() reduce its list to a number, and await_lock_waiters()
// polls the former. LockHolder is the other side of those questions: it takes a real flock that
// the readers then see. The remaining functions ask the file system, /proc or the program itself
// once and return a plain value.
std::map<std::string, std::string> folder_state(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // symlink_status() does not follow links, so a link is recorded as a link even when its target
    // is a file or is missing.
    const fs::file_status s = entry.symlink_status();
    // The bits are written in decimal: a file of mode 0644 holding "x" becomes "420 file: x".
    std::string what = std::to_string(static_cast<unsigned>(s.permissions())) + " ";
    if (fs::is_symlink(s)) {
      what += "link: " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(s)) {
      what += "file: " + read_file(entry.path());
    } else if (fs::is_directory(s)) {
      what += "folder";
    } else {
      what += "other";
    }
    // The key is the bare name, and subfolders are not entered: a change inside one does not show
    // in the state.
    state[entry.path().filename().string()] = what;
  }
  return state;
}

// O_CLOEXEC matters for the lock: a flock lasts until every copy of its descriptor is closed, and
// a child that kept one across exec would hold it past release().
LockHolder::LockHolder(const std::filesystem::path& path)
    : fd_(open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666)) {
  // Without LOCK_NB this blocks until the present holder lets go.
  if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path.string());
}

LockHolder::~LockHolder() { release(); }

// O_APPEND puts the text at the current end of the file, wherever other writers have moved it. A
// short write counts as a failure.
void LockHolder::append(const std::string& text) const {
  if (write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("cannot append");
}

// Closing the descriptor is what drops the lock. The -1 makes a second call, such as the
// destructor's after an explicit release(), do nothing.
void LockHolder::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

namespace {

// The flock entries of /proc/locks on the file `path` names, and with
// `gate` those of the gate before it (an open file description lock, pid
// -1): pid and whether it waits.
std::vector<std::pair<pid_t, bool>> flocks_on(const std::filesystem::path& path, bool gate = false) {
  std::vector<std::pair<pid_t, bool>> found;
  struct stat st {};
  // A file that does not exist has no locks: the callers then report 0 waiters and holder 0.
  if (stat(path.c_str(), &st) != 0) return found;
  char id[64];
  // Written as /proc/locks writes it, device numbers in hex and the inode in decimal: device 8:1
  // with inode 1234 gives "08:01:1234".
  std::snprintf(id, sizeof id, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, device;
    pid_t pid = 0;
    // A waiting entry has one more field, "->", after its number: "1: -> FLOCK ADVISORY WRITE 4242
    // 08:01:1234 0 EOF". Reading the kind again after it brings both forms back in step.
    fields >> number >> kind;
    const bool waits = kind == "->";
    if (waits) fields >> kind;
    fields >> advisory >> mode >> pid >> device;
    if ((kind == "FLOCK" || (gate && kind == "OFDLCK")) && device == id) found.emplace_back(pid, waits);
  }
  return found;
}

}  // namespace

int lock_waiters(const std::filesystem::path& path) {
  int n = 0;
  // A writer that waits behind another waits at the gate.
  for (const auto& [pid, waits] : flocks_on(path, true)) n += waits ? 1 : 0;
  return n;
}

// Asks without the gate, whose entries carry pid -1 and would be taken for a holder. Of several
// holders of a shared lock, the first listed is returned.
pid_t lock_holder(const std::filesystem::path& path) {
  for (const auto& [pid, waits] : flocks_on(path)) {
    if (!waits) return pid;
  }
  return 0;
}

bool await_lock_waiters(const std::filesystem::path& path, int count, const std::vector<pid_t>& runs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (lock_waiters(path) < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The last waiter may have arrived between the loop's check and this one, so the count is
    // taken once more before giving up. has_exited() also says true for a pid that is not a child
    // of this process.
    if (std::any_of(runs.begin(), runs.end(), has_exited)) return lock_waiters(path) >= count;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::uint64_t unnamed_file_size(pid_t pid) {
  namespace fs = std::filesystem;
  std::uint64_t largest = 0;
  std::error_code gone;  // the process may end while its descriptors are read
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone)) {
    const std::string target = fs::read_symlink(fd.path(), gone).string();
    struct stat st {};
    // The kernel adds " (deleted)" to the link target of an open file that has no name. stat()
    // through the /proc entry still reaches that open file, though no path leads to it.
    if (target.find(" (deleted)") != std::string::npos && stat(fd.path().c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
      largest = std::max(largest, static_cast<std::uint64_t>(st.st_size));
    }
  }
  return largest;
}

// Standard output comes first, then standard error, whatever order the program wrote them in; the
// exit code is not looked at.
std::vector<std::string> verdicts(const std::filesystem::path& zolt, const std::filesystem::path& dir,
                                  const std::vector<std::string>& files) {
  std::vector<std::string> args{"verify"};
  args.insert(args.end(), files.begin(), files.end());
  const Outcome o = run(zolt, args, dir);
  std::vector<std::string> lines;
  std::istringstream out(o.out + o.err);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

bool set_file_attribute(const std::filesystem::path& path, FileAttribute attribute, bool on) {
#if defined(__linux__) && defined(FS_IOC_SETFLAGS)
  // Read-only, since an immutable file cannot be opened for writing and its attribute could then
  // not be cleared.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const int flag = attribute == FileAttribute::append_only ? FS_APPEND_FL : FS_IMMUTABLE_FL;
  int flags = 0;
  // The present flags are read first and only one bit is changed, so that the file's other
  // attributes survive; if the read fails, nothing is set.
  bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | flag : flags & ~flag;
  set = set && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return set;
#else
  (void)path;
  (void)attribute;
  (void)on;
  return false;
#endif
}

}  // namespace zolt::test
