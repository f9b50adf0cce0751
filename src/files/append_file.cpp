// SPDX-License-Identifier: MIT
#include "zolt/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/guarded_file.h"
#include "files/target_file.h"
#include "zolt/error.h"

namespace zolt {

namespace {

using detail::GuardedFile;

// A file that is not empty must end in a whole line: appending to one that
// ends inside a line would glue the first new line to the broken one.
void refuse_broken_end(int fd, std::uint64_t size, const std::string& path) {
  if (size == 0) return;
  char end[2] = {};
  ssize_t got = 0;
  if (size >= 2) {
    do {
      got = ::pread(fd, end, 2, static_cast<off_t>(size - 2));
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw_system_error("cannot read", path, errno);
  }
  if (got != 2 || end[0] != '\r' || end[1] != '\n')
    throw Error(path + " ends inside a line (no CR LF at its end); not appending to it");
}

}  // namespace

AppendFile::AppendFile(const std::string& path, const WaitNotice& on_wait)
    : file_(std::make_unique<GuardedFile>(path)) {
  GuardedFile& f = *file_;
  // Read and write, as "a+" opens: the end of the file is checked.
  constexpr int kFlags = O_RDWR | O_APPEND;
  try {
    detail::refuse_unless_regular(path);
    for (;;) {
      bool ours = false;  // created by this object, and locked since
      {
        // With the mutex held, the signal guard sees the file either not yet
        // created or created and armed for removal.
        const std::lock_guard lock(f.mutex);
        f.fd = detail::open_target(path, kFlags);
        if (f.fd < 0) {
          f.fd = detail::open_target(path, kFlags | O_CREAT | O_EXCL);
          if (f.fd < 0) continue;  // someone else created it meanwhile: open theirs
          struct stat st {};
          if (::fstat(f.fd, &st) != 0) {
            const int err = errno;
            ::unlink(path.c_str());
            throw_system_error("cannot open", path, err);
          }
          f.identity = {st.st_dev, st.st_ino};
          // Another writer can open it from now on, but only the one who
          // locks it first writes to it; if that is not this one, the file
          // is treated as one that existed.
          if (::flock(f.fd, LOCK_EX | LOCK_NB) == 0) {
            ours = true;
            f.remove_path = path;
            f.undo_kind = GuardedFile::Undo::remove;
          }
        }
      }
      if (ours) break;
      const struct stat opened = detail::regular_file(f.fd, path);
      {
        const std::lock_guard lock(f.mutex);
        f.identity = {opened.st_dev, opened.st_ino};
      }
      if (GuardedFile::open_in_process(f.identity, &f))
        throw Error(path + " is being appended to by this process already");
      detail::lock_exclusive(f.fd, path, on_wait);
      if (!detail::still_named(opened, path)) {
        // Removed or replaced while this one waited: start again with the
        // file that the name gives now.
        const std::lock_guard lock(f.mutex);
        f.release_locked();
        continue;
      }
      // The size only now, with the lock held: a writer before this one
      // may have added to it.
      struct stat locked {};
      if (::fstat(f.fd, &locked) != 0) throw_system_error("cannot open", path, errno);
      refuse_broken_end(f.fd, static_cast<std::uint64_t>(locked.st_size), path);
      const std::lock_guard lock(f.mutex);
      f.old_size = static_cast<std::uint64_t>(locked.st_size);
      f.undo_kind = GuardedFile::Undo::truncate;
      break;
    }
  } catch (...) {
    f.abandon();
    throw;
  }
}

AppendFile::AppendFile(AppendFile&&) noexcept = default;

AppendFile::~AppendFile() {
  if (!file_) return;
  const std::lock_guard lock(file_->mutex);
  file_->undo_locked();
  file_->release_locked();
}

void AppendFile::write(const char* data, std::size_t size) { file_->write(data, size); }

void AppendFile::commit() {
  GuardedFile& f = *file_;
  const std::lock_guard lock(f.mutex);
  if (const int err = f.close_first_copy_locked(); err != 0) {
    const std::string failure = "cannot close " + f.shown() + ": " + std::strerror(err);
    const std::string undo_failure = f.undo_locked();
    f.release_locked();
    throw Error(detail::with_undo_failure(failure, undo_failure));
  }
  f.release_locked();
}

void AppendFile::abandon() { file_->abandon(); }

}  // namespace zolt
