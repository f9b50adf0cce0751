// What a folder holds, for checking that a refused or failed write changed
// nothing, and another writer holding a file's lock.
#pragma once

#include <filesystem>
#include <map>
#include <string>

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

}  // namespace zolt::test
