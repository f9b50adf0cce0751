// SPDX-License-Identifier: MIT
// The state of one file being written all or nothing: its descriptor, how to
// put the folder back as it was, and the mutex that keeps writes and that
// undo apart. Every GuardedFile alive is in one registry, which the signal
// guard walks to undo them all.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/file_system.h"

namespace zolt::detail {

class GuardedFile {
 public:
  // `shown` is the name that messages give: the user's file, never a
  // temporary one.
  explicit GuardedFile(std::string shown);
  // Closes the descriptor; does not undo (the owners do that first).
  ~GuardedFile();
  GuardedFile(const GuardedFile&) = delete;
  GuardedFile& operator=(const GuardedFile&) = delete;

  const std::string& shown() const { return shown_; }

  // What undo() does. Set with the mutex held, so that the signal guard
  // sees a file either not yet created or created and armed.
  enum class Undo { nothing, truncate, remove };
  using Identity = fs::FileId;

  // All members below are guarded by `mutex`.
  std::mutex mutex;
  int fd = -1;
  Undo undo_kind = Undo::nothing;
  std::uint64_t old_size = 0;  // for Undo::truncate
  std::string remove_path;     // for Undo::remove: the name this file has
  Identity identity;           // the file that remove_path must still name
  bool temporary = false;      // remove_path is a hidden copy, not the user's file
  // The file that this one replaces, locked by its owner until the commit.
  std::optional<Identity> replacing;
  // For Undo::truncate: the size the file has when only this object writes
  // to it, old_size plus what write() appended.
  std::uint64_t expected_size = 0;
  bool positioned = false;  // written at offsets: O_APPEND is off

  // Puts things back as they were and disarms; a second call does nothing.
  // Returns "" or the failure, "could not restore X: reason". Needs the mutex.
  std::string undo_locked() noexcept;

  // Writes all `size` bytes at the end of the file. On failure undoes and
  // throws zolt::Error, "cannot write X: reason", with undo_locked()'s
  // failure appended when there is one; every later write throws the same.
  void write(const char* data, std::size_t size);

  // Throws zolt::Error, after undoing, when the file no longer has
  // expected_size: another program cut it or wrote to it behind the lock.
  // Needs the mutex.
  void check_unchanged_locked();
  // Writes all `size` bytes `offset` bytes past the old end of the file
  // (old_size), as write() does otherwise, expected_size growing to the end
  // of the furthest. Writes at offsets may come in any
  // order and from several threads; a file is written either this way or
  // with write(), not both.
  void write_at(const char* data, std::size_t size, std::uint64_t offset);

  // Closes the descriptor while a second copy of it keeps the lock and the
  // means to undo: the close reports what the file system could not write.
  // Returns 0 or the error. Needs the mutex.
  int close_first_copy_locked() noexcept;

  // Disarms and closes, giving up the lock. Needs the mutex.
  void release_locked() noexcept;

  // Undoes and closes. When the undo fails, throws zolt::Error with the
  // message of the exception being handled, if any, and the undo's failure.
  void abandon();

  // The name (shown()) under which another GuardedFile made by the calling
  // thread has `id` open, or locked as the file it replaces, if one does:
  // waiting for its lock would wait for ever. Another thread's file is waited for, as another process's is.
  static std::optional<std::string> open_in_this_thread(const Identity& id, const GuardedFile* except);

  // For the signal guard: takes every file's mutex for good (so that no
  // write follows), undoes each, and returns the failures, one per line.
  static std::string undo_all_for_exit() noexcept;

 private:
  // The owner's end of the file changed: keeps undo from cutting into what
  // another program wrote there, or from growing the file with zeros.
  [[noreturn]] void fail_changed_locked(std::uint64_t size_now, std::uint64_t ours_from);
  // The same, `found` saying how it changed.
  [[noreturn]] void fail_changed_locked(const std::string& found, std::uint64_t ours_from);

  std::unique_lock<std::mutex> lock_for_write();
  [[noreturn]] void fail_write_locked(int err);
  void refuse_after_failure_locked() const;

  std::atomic<bool> spinning_{false};  // a writer waits busily for the mutex
  std::string failed_write_;           // the failure of a write, once one failed
  int failed_errno_ = 0;               // its system cause, 0 when it had none
  std::string shown_;
  std::thread::id thread_ = std::this_thread::get_id();
  GuardedFile* prev_ = nullptr;
  GuardedFile* next_ = nullptr;
};

// "<failure> and <undo_failure>", or either alone when the other is "".
std::string with_undo_failure(std::string failure, const std::string& undo_failure);

}  // namespace zolt::detail
