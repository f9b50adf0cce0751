// Appending to a file all or nothing: until commit() succeeds, any failure,
// and with guard_files_against_signals() any interruption, puts the file back
// as it was (cut to its old length, or removed when this append created it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zolt {

class AppendFile {
 public:
  // Opens `path` for appending, creating it when missing. Throws zolt::Error.
  explicit AppendFile(std::string path);

  // A new empty file in the folder of `target`, under a hidden temporary
  // name, for commit_replacing(target); removed again when not committed.
  static AppendFile temporary_for(const std::string& target);
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  // Without a successful commit(), undoes the append.
  ~AppendFile();

  // Appends all `size` bytes. On failure the append is undone and
  // zolt::Error thrown, naming the file and the system's reason.
  void write(const char* data, std::size_t size);

  // Closes the file, keeping what was appended. On failure as write().
  void commit();

  // For a temporary file: closes it and renames it over `target`, so that
  // `target` is either the old file or the whole new one. On failure the
  // temporary file is removed and zolt::Error thrown.
  void commit_replacing(const std::string& target);

 private:
  struct Temporary {};
  AppendFile(Temporary, const std::string& target);
  void arm() noexcept;
  void undo() noexcept;

  std::string path_;
  int fd_ = -1;
  std::uint64_t old_size_ = 0;
  bool created_ = false;
};

// Makes SIGINT, SIGTERM and SIGHUP undo the append in progress before the
// process ends with the signal's usual status, and ignores SIGXFSZ so that a
// file-size limit fails a write instead of killing the process. For
// programs, first thing in main, before any other thread starts: it blocks
// those signals and leaves them to a watcher thread of its own. A library
// user keeps their own signal handling.
void guard_files_against_signals();

}  // namespace zolt
