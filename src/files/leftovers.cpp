// SPDX-License-Identifier: MIT
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/file_system.h"
#include "common/utf8_path.h"
#include "files/file_calls.h"
#include "files/new_file.h"
#include "files/target_file.h"
#include "zolt/file_names.h"

namespace zolt {

namespace {

// Empty text is refused, so a name with nothing before or after the dash doesn't pass as numbered.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    // A byte of a UTF-8 name can be negative as a char, which isdigit() must not be given.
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
  // The split is at the first dash, so a second one lands in the attempt part and fails the digit
  // test.
  if (dash == std::string_view::npos || !all_digits(numbers.substr(0, dash)) ||
      !all_digits(numbers.substr(dash + 1)))
    return false;
  // For ".a.txt.partial-12-0" the mark is at 6, which leaves "a.txt".
  std::string name(entry.substr(1, mark - 1));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".npy") == 0)
    name.replace(name.size() - 4, 4, ".txt");
  return parse_instance_file_name(name).has_value();
}

// Removes the copy when no one holds its lock: its writer is gone, since a
// writer locks its copy before the copy is used.
void remove_if_unlocked(const std::string& path) {
  namespace fs = detail::fs;
  const int fd = fs::open_file(path, fs::kRead | fs::kNonBlockingOpen);
  if (fd < 0) return;
  fs::FileInfo opened;
  // The lock is tried without waiting, so a live writer's copy is skipped. The name is checked
  // under the lock, since it may have passed to another file after the open.
  if (fs::info_of(fd, opened) == 0 && opened.kind == fs::FileKind::regular &&
      fs::lock_file(fd, fs::LockKind::exclusive, false) == 0 && detail::still_named(opened.id, path)) {
    fs::remove_name(path);
  }
  // Closing gives up the lock, so it comes after the removal.
  fs::close_file(fd);
}

}  // namespace

// An error in listing the folder ends the scan quietly; copies not reached stay.
void remove_leftovers(const std::string& folder) {
  std::error_code failed;
  const std::filesystem::path where = detail::utf8_path(folder);
  for (std::filesystem::directory_iterator it(where, failed), end; !failed && it != end;
       it.increment(failed)) {
    if (is_hidden_copy(detail::utf8_name(it->path().filename())))
      remove_if_unlocked(detail::utf8_name(it->path()));
  }
}

}  // namespace zolt
