// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "zolt/file_names.h"
#include "zolt/new_file.h"

namespace zolt {

namespace {

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// Whether `entry` is ".<instance file>.partial-<pid>-<attempt>", as NewFile
// names its hidden copies.
bool is_hidden_copy(std::string_view entry) {
  constexpr std::string_view kMark = ".partial-";
  const auto mark = entry.rfind(kMark);
  if (entry.size() < 2 || entry[0] != '.' || mark == std::string_view::npos) return false;
  const std::string_view numbers = entry.substr(mark + kMark.size());
  const auto dash = numbers.find('-');
  if (dash == std::string_view::npos || !all_digits(numbers.substr(0, dash)) ||
      !all_digits(numbers.substr(dash + 1)))
    return false;
  std::string name(entry.substr(1, mark - 1));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".npy") == 0)
    name.replace(name.size() - 4, 4, ".txt");
  return parse_instance_file_name(name).has_value();
}

// Removes the copy when no one holds its lock: its writer is gone, since a
// writer locks its copy before the copy is used.
void remove_if_unlocked(int dir, const char* entry) {
  const int fd = ::openat(dir, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(dir, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    ::unlinkat(dir, entry, 0);
  }
  ::close(fd);
}

}  // namespace

void remove_leftovers(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* e = ::readdir(dir.get())) {
    if (is_hidden_copy(e->d_name)) remove_if_unlocked(::dirfd(dir.get()), e->d_name);
  }
}

}  // namespace zolt
