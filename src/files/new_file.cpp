// SPDX-License-Identifier: MIT
#include "files/new_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/file_lock.h"
#include "common/system_error.h"
#include "files/file_calls.h"
#include "files/guarded_file.h"
#include "files/target_file.h"
#include "zolt/error.h"

namespace zolt {

namespace {

using detail::GuardedFile;
namespace fs = detail::fs;

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// ".NAME.KIND-PID-N" beside `path`.
std::string hidden_name(const std::string& path, unsigned attempt, const char* kind = "partial") {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + kind + "-" + std::to_string(fs::process_id()) + "-" +
         std::to_string(attempt);
}

bool exists(const std::string& path) {
  fs::FileInfo info;
  return fs::info_at(path, info) == 0;
}

[[noreturn]] void refuse_existing(const std::string& path) {
  throw Error(path + " already exists; not replacing it");
}

// A true race (the name taken or freed between two steps) is met again only
// if someone keeps doing it; past this many, it is reported.
constexpr unsigned kAttempts = 100;

[[noreturn]] void throw_replaced(const std::string& path) {
  throw Error("cannot replace " + path + ": it was removed or replaced " + std::to_string(kAttempts) +
              " times while this run waited for it");
}

// Puts `from` in the place of the file `to` names by moving that file aside
// first, to ".NAME.replaced-PID-N", and removing its name after: where a
// file that is open cannot be replaced, but moved (Windows, through handles
// that share its deletion, as all of ZOLT's do). When the new file cannot
// be put in place (another writer created `to` in the moment between the
// moves and holds it open), the old one is put back if it can be; its name
// is removed only once the new file is in place.
int replace_by_moving_aside(const std::string& from, const std::string& to) {
  for (unsigned attempt = 0;; ++attempt) {
    const std::string aside = hidden_name(to, attempt, "replaced");
    int err = fs::rename_no_replace(to, aside);
    if (err == EEXIST && attempt < kAttempts) continue;
    if (err != 0) return err;
    err = fs::rename_replacing(from, to);
    if (err != 0) {
      // Put back, unless another writer's newer file took the name
      // meanwhile: the old one is then no one's any more.
      if (fs::rename_no_replace(aside, to) == EEXIST) fs::remove_name(aside);
      return err;
    }
    fs::remove_name(aside);
    return 0;
  }
}

}  // namespace

NewFile::NewFile(const std::string& path, Existing existing, const WaitNotice& on_wait)
    : path_(path), existing_(existing), on_wait_(on_wait), file_(std::make_unique<GuardedFile>(path)) {
  GuardedFile& f = *file_;
  try {
    detail::refuse_unless_regular(path_);
    if (existing_ == Existing::refuse && exists(path_)) refuse_existing(path_);
    if (existing_ == Existing::replace) lock_existing();
    const std::lock_guard lock(f.mutex);
    f.fd = fs::open_unnamed(folder_of(path_));
    unnamed_ = f.fd >= 0;
    if (!unnamed_ && errno != EOPNOTSUPP) detail::throw_system_error("cannot create", path_, errno);
    if (unnamed_) {
      // Locked from the start, so that it appears under `path` locked.
      fs::lock_file(f.fd, fs::LockKind::exclusive, false);
    } else {
      create_hidden();
    }
    if (old_fd_ >= 0) {
      if (const int err = fs::set_permissions(f.fd, old_mode_); err != 0)
        detail::throw_system_error("cannot keep the permissions of", path_, err);
    }
  } catch (...) {
    if (old_fd_ >= 0) fs::close_file(old_fd_);
    f.abandon();
    throw;
  }
}

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)),
      existing_(other.existing_),
      on_wait_(std::move(other.on_wait_)),
      file_(std::move(other.file_)),
      old_fd_(std::exchange(other.old_fd_, -1)),
      old_mode_(other.old_mode_),
      unnamed_(other.unnamed_) {}

NewFile::~NewFile() {
  if (old_fd_ >= 0) fs::close_file(old_fd_);
  if (!file_) return;
  const std::lock_guard lock(file_->mutex);
  file_->undo_locked();
  file_->release_locked();
}

// Without unnamed files, a hidden one that the signal guard removes. It is
// locked before it is used: an unlocked one is a dead run's leftover to
// whoever finds it, and one removed as such before the lock is taken is
// left for the next name.
void NewFile::create_hidden() {
  GuardedFile& f = *file_;
  for (unsigned attempt = 0; f.fd < 0; ++attempt) {
    const std::string hidden = hidden_name(path_, attempt);
    f.fd = fs::open_file(hidden, fs::kReadWrite | fs::kCreateNew);
    if (f.fd < 0 && (errno != EEXIST || attempt == kAttempts))
      detail::throw_system_error("cannot create", path_, errno);
    if (f.fd < 0) continue;
    fs::FileInfo st;
    while (fs::lock_file(f.fd, fs::LockKind::exclusive, true) == EINTR) {
    }
    if (fs::info_of(f.fd, st) != 0 || !detail::still_named(st.id, hidden)) {
      fs::close_file(f.fd);
      f.fd = -1;
      continue;
    }
    f.identity = st.id;
    f.remove_path = hidden;
    f.temporary = true;
    f.undo_kind = GuardedFile::Undo::remove;
  }
}

void NewFile::lock_existing() {
  // Read access is enough for the lock, except where flock is emulated by a
  // write lock on the server (NFS): there the file is opened again for
  // writing, which changes nothing in it either.
  unsigned access = fs::kRead;
  for (unsigned attempt = 0;; ++attempt) {
    if (attempt == kAttempts) throw_replaced(path_);
    const int fd = detail::open_target(path_, access);
    if (fd < 0) return;  // none (any more)
    fs::FileInfo st;
    try {
      st = detail::regular_file(fd, path_);
      if (const auto other = GuardedFile::open_in_this_thread(st.id, nullptr)) {
        if (*other == path_) throw Error(path_ + " is being written by this thread already");
        throw Error(path_ + " and " + *other +
                    " are one file (two names of it, hard links), which this run " + "writes already as " +
                    *other + "; not writing it under another name");
      }
      detail::take_lock(fd, fs::LockKind::exclusive, path_, on_wait_);
    } catch (const SystemError& e) {
      fs::close_file(fd);
      if (e.code() != EBADF || access != fs::kRead) throw;
      access = fs::kWriteOnly;
      continue;
    } catch (...) {
      fs::close_file(fd);
      throw;
    }
    if (detail::still_named(st.id, path_)) {
      old_fd_ = fd;
      old_mode_ = st.permissions;
      const std::lock_guard lock(file_->mutex);
      file_->replacing = st.id;
      return;
    }
    fs::close_file(fd);
  }
}

void NewFile::write(const char* data, std::size_t size) { file_->write(data, size); }

void NewFile::write_at(const char* data, std::size_t size, std::uint64_t offset) {
  file_->write_at(data, size, offset);
}

void NewFile::commit() {
  GuardedFile& f = *file_;
  try {
    {
      const std::lock_guard lock(f.mutex);
      if (const int err = f.close_first_copy_locked(); err != 0)
        detail::throw_system_error("cannot close", path_, err);
    }
    put_in_place();
  } catch (...) {
    if (old_fd_ >= 0) fs::close_file(std::exchange(old_fd_, -1));
    f.abandon();
    throw;
  }
  const std::lock_guard lock(f.mutex);
  f.release_locked();
  if (old_fd_ >= 0) fs::close_file(std::exchange(old_fd_, -1));
}

void NewFile::put_in_place() {
  GuardedFile& f = *file_;
  // Where no file has the name, the new one takes it only if it is still
  // free: one that appeared meanwhile is some other writer's, locked by
  // them, and is waited for and replaced as an old file.
  for (unsigned attempt = 0; old_fd_ < 0; ++attempt) {
    if (attempt == kAttempts) throw_replaced(path_);
    int err = 0;
    {
      const std::lock_guard lock(f.mutex);
      err = unnamed_ ? fs::link_unnamed(f.fd, path_) : fs::rename_no_replace(f.remove_path, path_);
      if (err == 0) {
        f.undo_kind = GuardedFile::Undo::nothing;
        return;
      }
    }
    if (err != EEXIST) detail::throw_system_error("cannot create", path_, err);
    if (existing_ == Existing::refuse) refuse_existing(path_);
    lock_existing();
    // Gone again (moved aside by another writer's commit, or removed): the
    // name is tried once more.
    if (old_fd_ < 0) continue;
    const std::lock_guard lock(f.mutex);
    err = fs::set_permissions(f.fd, old_mode_);
    if (err != 0) detail::throw_system_error("cannot keep the permissions of", path_, err);
  }
  const std::lock_guard lock(f.mutex);
  if (unnamed_) {
    // rename() needs a name to move: a hidden one, for a moment.
    for (unsigned attempt = 0; f.remove_path.empty(); ++attempt) {
      const std::string hidden = hidden_name(path_, attempt);
      const int err = fs::link_unnamed(f.fd, hidden);
      if (err != 0 && (err != EEXIST || attempt == kAttempts))
        detail::throw_system_error("cannot replace", path_, err);
      if (err == 0) {
        f.remove_path = hidden;
        f.temporary = true;
        f.undo_kind = GuardedFile::Undo::remove;
        fs::FileInfo st;
        if (fs::info_of(f.fd, st) == 0) f.identity = st.id;
      }
    }
  }
  int err = fs::rename_replacing(f.remove_path, path_);
  if (err == EACCES && old_fd_ >= 0 && !fs::replaces_open_files()) {
    // Windows replaces no file that is open, even through handles that share
    // its deletion: this run's own, which holds the lock, and those of
    // writers waiting for it. It moves one, though: the old file goes aside
    // with its lock still held, so that a writer waiting for it wakes to find
    // it no longer named and starts again with the new one, as on POSIX.
    // One that comes in the moment between the moves finds no file, and
    // replaces this one at its own commit.
    err = replace_by_moving_aside(f.remove_path, path_);
  }
  if (err == EACCES && old_fd_ >= 0) {
    // A file system that moves no open file either: the lock is given up for
    // the rename. A writer that takes it in that moment finds its file
    // removed at its commit, and fails.
    fs::close_file(std::exchange(old_fd_, -1));
    err = fs::rename_replacing(f.remove_path, path_);
  }
  if (err != 0) detail::throw_system_error("cannot replace", path_, err);
  f.undo_kind = GuardedFile::Undo::nothing;
}

void NewFile::abandon() {
  if (old_fd_ >= 0) fs::close_file(std::exchange(old_fd_, -1));
  file_->abandon();
}

}  // namespace zolt
