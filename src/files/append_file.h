// SPDX-License-Identifier: MIT
// Appending to a file all or nothing, one writer at a time: until commit()
// succeeds, any failure, and with guard_files_against_signals() any
// interruption, puts the file back as it was (cut to its old length, or
// removed when this append created it).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/wait_notice.h"

namespace zolt {

namespace detail {
class GuardedFile;
}

// What a file held before an append, for a check of what it may follow.
class ExistingContent {
 public:
  // Made by AppendFile for the file open as `fd`, which takes `allocated`
  // bytes of storage (0: not told).
  ExistingContent(int fd, std::uint64_t size, std::string path, std::uint64_t allocated = 0)
      : fd_(fd), size_(size), allocated_(allocated), path_(std::move(path)) {}

  std::uint64_t size() const { return size_; }
  // Where the first hole begins (a stretch never written, as a run killed
  // while it placed its text leaves), or size() when there is none or the
  // file system cannot tell.
  std::uint64_t data_end() const;
  // Whether the file may have a hole: false when it takes storage for every
  // byte, which spares the search of data_end(), a walk over every page of
  // the file on tmpfs. A file system that counts blocks of its own there
  // (metadata, space kept past the end) may hide a hole from this.
  bool may_have_holes() const { return allocated_ < size_; }
  const std::string& path() const { return path_; }
  // Reads up to `size` bytes at `offset`, fewer only at the end of the
  // file; throws zolt::Error "cannot read X: reason".
  std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) const;

  // Asks the append to compare every byte it writes with the byte at the
  // same place in each copy the file holds, size() / copy_size of them, so
  // that the whole file is checked while the new copy is made and written:
  // a difference, or an append that is not one copy long, fails the write or
  // the commit with zolt::Error refusal(), and the append is undone. The
  // refusal is asked for then, while the file is held as it was.
  void compare_copies_while_appending(std::uint64_t copy_size, std::function<std::string()> refusal) const;

 private:
  friend class AppendFile;
  struct Comparison {
    std::uint64_t copy_size = 0;  // 0: nothing to compare
    std::function<std::string()> refusal;
  };
  int fd_;
  std::uint64_t size_;
  std::uint64_t allocated_;
  std::string path_;
  Comparison* comparison_ = nullptr;
};

// Called with the lock held, before anything is appended, for a file that
// is not empty; throws zolt::Error to refuse the append, which then leaves
// the file untouched.
using ExistingCheck = std::function<void(const ExistingContent& existing)>;

class AppendFile {
 public:
  // Opens `path` for appending, creating it when missing, and takes its lock
  // (see wait_notice.h), waiting while another writer, in this process or
  // another, holds it. A file that is not empty must pass `check`; without
  // one, it must end in CR LF (appending would glue a line to a broken
  // one). Throws zolt::Error, leaving the folder as it was, for a name that
  // is a symbolic link or anything but a regular file, for a folder that is
  // missing ("cannot create X: No such file or directory"), for a file that
  // fails the check, and for a file that the calling thread is appending to
  // already (waiting for it would never end).
  explicit AppendFile(const std::string& path, const WaitNotice& on_wait = {},
                      const ExistingCheck& check = {});
  AppendFile(AppendFile&&) noexcept;
  AppendFile& operator=(AppendFile&&) = delete;
  // Without a successful commit(), undoes the append; a failure to undo is
  // not reported here (abandon() reports it).
  ~AppendFile();

  // Appends all `size` bytes. On failure the append is undone and
  // zolt::Error thrown, naming the file and the system's reason, and
  // "... and could not restore X: reason" when the undo failed too. A file
  // that another program cut or wrote to meanwhile (ignoring the lock) is
  // a failure too: "X was changed by another program during this run ...".
  void write(const char* data, std::size_t size);

  // Writes all `size` bytes `offset` bytes into what this append adds, for
  // text made in pieces that land in any order, from several threads at
  // once; failures as write(). A file is written either this way or with
  // write(), not both.
  void write_at(const char* data, std::size_t size, std::uint64_t offset);

  // Checks that the file holds exactly what it held plus what was appended,
  // closes it, keeping the append, and gives up the lock. On failure as
  // write().
  void commit();

  // Undoes the append now. When that fails, throws zolt::Error "<what the
  // exception being handled says> and could not restore X: reason"; called
  // in a catch block, so that the failure that made the run give up and the
  // failure to clean up are told together.
  void abandon();

 private:
  bool create(const std::string& path);
  bool open_existing(const std::string& path, const WaitNotice& on_wait);
  void take_existing(const std::string& path, const ExistingCheck& check);

  // The copies compared with what is written, bytes compared so far.
  void compare(const char* data, std::size_t size, std::uint64_t offset);

  std::unique_ptr<detail::GuardedFile> file_;
  std::unique_ptr<ExistingContent::Comparison> comparison_;
  std::unique_ptr<std::atomic<std::uint64_t>> compared_;
  std::uint64_t appended_ = 0;  // by write()
};

}  // namespace zolt
