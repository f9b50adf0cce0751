// SPDX-License-Identifier: MIT
// Appending to a file all or nothing, one writer at a time: until commit()
// succeeds, any failure, and with guard_files_against_signals() any
// interruption, puts the file back as it was (cut to its old length, or
// removed when this append created it).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "zolt/export.h"
#include "zolt/file_lock.h"

namespace zolt {

namespace detail {
class GuardedFile;
}

class ZOLT_API AppendFile {
 public:
  // Opens `path` for appending, creating it when missing, and takes its lock
  // (see file_lock.h), waiting while another writer holds it. Throws
  // zolt::Error, leaving the folder as it was, for a name that is a symbolic
  // link or anything but a regular file, for a file that is not empty and
  // does not end in CR LF (appending would glue a line to a broken one), and
  // for a file that this process is appending to already.
  explicit AppendFile(const std::string& path, const WaitNotice& on_wait = {});
  AppendFile(AppendFile&&) noexcept;
  AppendFile& operator=(AppendFile&&) = delete;
  // Without a successful commit(), undoes the append; a failure to undo is
  // not reported here (abandon() reports it).
  ~AppendFile();

  // Appends all `size` bytes. On failure the append is undone and
  // zolt::Error thrown, naming the file and the system's reason, and
  // "... and could not restore X: reason" when the undo failed too.
  void write(const char* data, std::size_t size);

  // Closes the file, keeping what was appended, and gives up the lock. On
  // failure as write().
  void commit();

  // Undoes the append now. When that fails, throws zolt::Error "<what the
  // exception being handled says> and could not restore X: reason"; called
  // in a catch block, so that the failure that made the run give up and the
  // failure to clean up are told together.
  void abandon();

 private:
  std::unique_ptr<detail::GuardedFile> file_;
};

}  // namespace zolt
