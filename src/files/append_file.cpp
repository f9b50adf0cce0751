// SPDX-License-Identifier: MIT
#include "files/append_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/file_lock.h"
#include "common/file_reads.h"
#include "common/system_error.h"
#include "files/file_calls.h"
#include "files/guarded_file.h"
#include "files/target_file.h"
#include "zolt/error.h"

namespace zolt {

namespace {

using detail::GuardedFile;

// Read and write, as "a+" opens: what the file holds is checked.
constexpr unsigned kFlags = detail::fs::kReadWrite | detail::fs::kAppend;

// A true race (the name created or replaced between two steps) is met again
// only if someone keeps doing it; past this many, it is reported.
constexpr int kAttempts = 100;

// Without a check of its own, a file that is not empty must end in a whole
// line: appending to one that ends inside a line would glue the first new
// line to the broken one.
void refuse_broken_end(const ExistingContent& existing) {
  char end[2] = {};
  const std::uint64_t size = existing.size();
  const std::size_t got = size >= 2 ? existing.read_at(size - 2, end, 2) : 0;
  if (got != 2 || end[0] != '\r' || end[1] != '\n')
    throw Error(existing.path() + " ends inside a line (no CR LF at its end); not appending to it");
}

}  // namespace

std::uint64_t ExistingContent::data_end() const { return detail::data_end_of(fd_, 0, size_); }

std::size_t ExistingContent::read_at(std::uint64_t offset, char* out, std::size_t size) const {
  return detail::read_fully_at(fd_, offset, out, size, path_);
}

void ExistingContent::compare_copies_while_appending(std::uint64_t copy_size,
                                                     std::function<std::string()> refusal) const {
  if (comparison_ == nullptr || copy_size == 0) return;
  comparison_->copy_size = copy_size;
  comparison_->refusal = std::move(refusal);
}

AppendFile::AppendFile(const std::string& path, const WaitNotice& on_wait, const ExistingCheck& check)
    : file_(std::make_unique<GuardedFile>(path)),
      comparison_(std::make_unique<ExistingContent::Comparison>()),
      compared_(std::make_unique<std::atomic<std::uint64_t>>(0)) {
  try {
    detail::refuse_unless_regular(path);
    for (int attempt = 1;; ++attempt) {
      if (create(path)) return;
      if (file_->fd >= 0 && open_existing(path, on_wait)) break;
      if (attempt == kAttempts) {
        throw Error("cannot open " + path + ": it was removed or replaced " + std::to_string(kAttempts) +
                    " times while this run opened it");
      }
    }
    take_existing(path, check);
  } catch (...) {
    file_->abandon();
    throw;
  }
}

// Opens the file, or when there is none creates it; true when this object
// created it and holds its lock. Otherwise fd is the file opened, or -1
// when another creator came between the two steps.
bool AppendFile::create(const std::string& path) {
  GuardedFile& f = *file_;
  // With the mutex held, the signal guard sees the file either not yet
  // created or created and armed for removal.
  const std::lock_guard lock(f.mutex);
  f.fd = detail::open_target(path, kFlags);
  if (f.fd >= 0) return false;
  f.fd = detail::open_target(path, kFlags | detail::fs::kCreateNew);
  if (f.fd < 0) {
    // EEXIST is the race; ENOENT now means the folder is missing.
    if (errno == EEXIST) return false;
    detail::throw_system_error("cannot create", path, errno);
  }
  detail::fs::FileInfo info;
  if (const int err = detail::fs::info_of(f.fd, info); err != 0) {
    detail::fs::remove_name(path);
    detail::throw_system_error("cannot open", path, err);
  }
  f.identity = info.id;
  // Another writer can open it from now on, but only the one who locks it
  // first writes to it; if that is not this one, the file is treated as one
  // that existed.
  if (detail::fs::lock_file(f.fd, detail::fs::LockKind::exclusive, false) != 0) return false;
  f.remove_path = path;
  f.undo_kind = GuardedFile::Undo::remove;
  return true;
}

// Locks the file opened, waiting for its writer; false, with the file
// closed again, when that writer removed or replaced it meanwhile.
bool AppendFile::open_existing(const std::string& path, const WaitNotice& on_wait) {
  GuardedFile& f = *file_;
  const detail::fs::FileInfo opened = detail::regular_file(f.fd, path);
  {
    const std::lock_guard lock(f.mutex);
    f.identity = opened.id;
  }
  if (const auto other = GuardedFile::open_in_this_thread(f.identity, &f)) {
    if (*other == path) throw Error(path + " is being appended to by this thread already");
    throw Error(path + " and " + *other + " are one file (two names of it, hard links), which this run " +
                "appends to already as " + *other + "; not appending to it under another name");
  }
  detail::take_lock(f.fd, detail::fs::LockKind::exclusive, path, on_wait);
  if (detail::still_named(opened.id, path)) return true;
  const std::lock_guard lock(f.mutex);
  f.release_locked();
  return false;
}

// With the lock held: what the file holds now (a writer before this one may
// have added to it) is what the append follows, and what an undo restores.
void AppendFile::take_existing(const std::string& path, const ExistingCheck& check) {
  GuardedFile& f = *file_;
  detail::fs::FileInfo locked;
  if (const int err = detail::fs::info_of(f.fd, locked); err != 0)
    detail::throw_system_error("cannot open", path, err);
  // Such a file takes the new copy but would keep a failed one: the undo
  // cuts the file back, which the attribute forbids.
  if (detail::fs::append_only(f.fd)) {
    throw Error("not appending to " + path +
                ": it is append-only (chattr +a), so an append that failed could not be cut off again; it "
                "holds what it held");
  }
  const std::uint64_t size = locked.size;
  if (size > 0) {
    ExistingContent existing(f.fd, size, path, locked.allocated);
    existing.comparison_ = comparison_.get();
    check ? check(existing) : refuse_broken_end(existing);
  }
  const std::lock_guard lock(f.mutex);
  f.old_size = size;
  f.expected_size = size;
  f.undo_kind = GuardedFile::Undo::truncate;
}

AppendFile::AppendFile(AppendFile&&) noexcept = default;

AppendFile::~AppendFile() {
  if (!file_) return;
  const std::lock_guard lock(file_->mutex);
  file_->undo_locked();
  file_->release_locked();
}

void AppendFile::write(const char* data, std::size_t size) {
  compare(data, size, appended_);
  file_->write(data, size);
  appended_ += size;
}

void AppendFile::write_at(const char* data, std::size_t size, std::uint64_t offset) {
  compare(data, size, offset);
  file_->write_at(data, size, offset);
}

void AppendFile::compare(const char* data, std::size_t size, std::uint64_t offset) {
  const ExistingContent::Comparison& c = *comparison_;
  if (c.copy_size == 0) return;
  if (offset > c.copy_size || size > c.copy_size - offset) throw Error(c.refusal());
  const std::uint64_t copies = file_->old_size / c.copy_size;
  // Read in pieces: a chunk of text may be many megabytes.
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  std::vector<char> found(std::min(size, kPiece));
  for (std::uint64_t k = 0; k < copies; ++k) {
    for (std::size_t done = 0; done < size; done += found.size()) {
      const std::size_t n = std::min(found.size(), size - done);
      const std::uint64_t at = k * c.copy_size + offset + done;
      if (detail::read_fully_at(file_->fd, at, found.data(), n, file_->shown()) != n ||
          std::memcmp(found.data(), data + done, n) != 0)
        throw Error(c.refusal());
    }
  }
  compared_->fetch_add(size);
}

void AppendFile::commit() {
  GuardedFile& f = *file_;
  // Every byte of every copy was compared only when one whole copy was
  // written.
  if (comparison_->copy_size != 0 && compared_->load() != comparison_->copy_size) {
    // Told before the undo, from what the file held.
    const std::string refusal = comparison_->refusal();
    const std::lock_guard lock(f.mutex);
    const std::string undo_failure = f.undo_locked();
    f.release_locked();
    throw Error(detail::with_undo_failure(refusal, undo_failure));
  }
  const std::lock_guard lock(f.mutex);
  f.check_unchanged_locked();
  if (const int err = f.close_first_copy_locked(); err != 0) {
    const std::string failure = "cannot close " + f.shown() + ": " + std::strerror(err);
    const std::string undo_failure = f.undo_locked();
    f.release_locked();
    throw SystemError(detail::with_undo_failure(failure, undo_failure), err);
  }
  f.release_locked();
}

void AppendFile::abandon() { file_->abandon(); }

}  // namespace zolt
