// SPDX-License-Identifier: MIT
// What a folder holds, for checking that a refused or failed write changed
// nothing, and another writer holding a file's lock.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zolt::test {

// Each name with what it is: "file: <content>", "link: <target>",
// "folder", or "other", with the permission bits.
std::map<std::string, std::string> folder_state(const std::filesystem::path& dir);

// Holds the lock of `path` (created when missing) as another writer would,
// on a descriptor of its own, until release() or the end of the object.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& path);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  void append(const std::string& text) const;
  void release();

 private:
  int fd_ = -1;
};

// From /proc/locks: the processes waiting for the flock of `path`, and the
// one holding it (0 for none).
int lock_waiters(const std::filesystem::path& path);
pid_t lock_holder(const std::filesystem::path& path);

// Waits (up to a minute) until `count` processes wait for the lock of
// `path`, and no longer than every child in `runs` still runs: a child that
// ended waits for no lock.
bool await_lock_waiters(const std::filesystem::path& path, int count, const std::vector<pid_t>& runs);

// The size of the largest file without a name (O_TMPFILE, or removed) that
// process `pid` holds open; 0 when it holds none.
std::uint64_t unnamed_file_size(pid_t pid);

// Sets (on) or clears an attribute of `path`: append-only (chattr +a) or
// immutable (chattr +i, which even root cannot write); false where that
// cannot be done (tmpfs, not root, not Linux).
enum class FileAttribute { append_only, immutable };
bool set_file_attribute(const std::filesystem::path& path, FileAttribute attribute, bool on);
inline bool set_append_only(const std::filesystem::path& path, bool on) {
  return set_file_attribute(path, FileAttribute::append_only, on);
}

// What `zolt verify` says of each of `files` in `dir`, one line each, such
// as "QORI1_3000.txt: ok (2 copies)".
std::vector<std::string> verdicts(const std::filesystem::path& zolt, const std::filesystem::path& dir,
                                  const std::vector<std::string>& files);

}  // namespace zolt::test
