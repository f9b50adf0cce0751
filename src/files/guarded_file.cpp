// SPDX-License-Identifier: MIT
#include "files/guarded_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/file_calls.h"
#include "zolt/error.h"

namespace zolt::detail {

namespace {

// The files alive, as an intrusive list so that registering allocates
// nothing. Lock order: the registry first, then a file's own mutex.
std::mutex g_registry;
GuardedFile* g_first = nullptr;

std::string reason(int err) { return std::strerror(err); }

}  // namespace

GuardedFile::GuardedFile(std::string shown) : shown_(std::move(shown)) {
  const std::lock_guard lock(g_registry);
  next_ = g_first;
  if (g_first != nullptr) g_first->prev_ = this;
  g_first = this;
}

GuardedFile::~GuardedFile() {
  {
    const std::lock_guard lock(g_registry);
    (prev_ != nullptr ? prev_->next_ : g_first) = next_;
    if (next_ != nullptr) next_->prev_ = prev_;
  }
  if (fd >= 0) fs::close_file(fd);
}

std::string GuardedFile::undo_locked() noexcept {
  const Undo kind = undo_kind;
  undo_kind = Undo::nothing;
  if (kind == Undo::truncate) {
    if (const int err = fs::truncate_to(fd, old_size); err != 0)
      return "could not restore " + shown_ + ": " + reason(err);
  } else if (kind == Undo::remove) {
    // Only the file this object made: a name that meanwhile names another
    // file is someone else's.
    fs::FileInfo named;
    int err = fs::info_at(remove_path, named);
    if (err == ENOENT || (err == 0 && named.id != identity)) return "";
    if (err == 0) err = fs::remove_name(remove_path);
    if (err == 0) return "";
    if (temporary) return "could not remove the unfinished copy of " + shown_ + ": " + reason(err);
    return "could not restore " + shown_ + ": " + reason(err);
  }
  return "";
}

[[noreturn]] void GuardedFile::fail_write_locked(int err) {
  failed_write_ = with_undo_failure("cannot write " + shown_ + ": " + reason(err), undo_locked());
  failed_errno_ = err;
  throw SystemError(failed_write_, err);
}

void GuardedFile::write(const char* data, std::size_t size) {
  std::unique_lock lock(mutex);
  refuse_after_failure_locked();
  while (size > 0) {
    std::uint64_t end = 0;
    const long long n = fs::append_some(fd, data, size, end);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_write_locked(errno);
    }
    const auto written = static_cast<std::uint64_t>(n);
    // The bytes went to the end of the file: the offset after them tells
    // whether that end was where this writer left it.
    if (end != expected_size + written) fail_changed_locked(end, end - written);
    expected_size += written;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void GuardedFile::check_unchanged_locked() {
  fs::FileInfo st;
  if (const int err = fs::info_of(fd, st); err != 0) {
    const std::string failure = "cannot check " + shown_ + ": " + reason(err);
    throw SystemError(with_undo_failure(failure, undo_locked()), err);
  }
  // Unlinked during the run (its folder removed, say), the file took this
  // run's bytes with it: nothing was written that anyone can read.
  if (st.links == 0) {
    failed_write_ = shown_ + " was removed during this run; what this run wrote to it went with it";
    undo_kind = Undo::nothing;
    throw Error(failed_write_);
  }
  const std::uint64_t size = st.size;
  if (size != expected_size) fail_changed_locked(size, size);
  // Text placed at offsets grows the file again after another program cut
  // it, with the size this writer expects: the cut shows as a hole, since
  // what the file held was whole and this writer wrote every byte after it.
  // A cut below old_size leaves a hole up to this writer's first bytes, so
  // the search starts a margin below them (more than any file system's unit
  // of holes), not at the start of a file that may hold many copies already;
  // where it starts inside a hole, that hole may begin further down, and the
  // whole file is searched.
  constexpr std::uint64_t kHoleMargin = std::uint64_t{16} << 20;
  const std::uint64_t from = old_size > kHoleMargin ? old_size - kHoleMargin : 0;
  long long hole = fs::first_hole(fd, from);
  if (from > 0 && hole >= 0 && static_cast<std::uint64_t>(hole) == from) hole = fs::first_hole(fd, 0);
  if (hole >= 0 && static_cast<std::uint64_t>(hole) < size) {
    fail_changed_locked("its bytes from " + std::to_string(hole) + " on were cut and written again as zeros",
                        static_cast<std::uint64_t>(hole));
  }
}

void GuardedFile::fail_changed_locked(std::uint64_t size_now, std::uint64_t ours_from) {
  fail_changed_locked("it holds " + std::to_string(size_now) + " bytes where this run expects " +
                          std::to_string(expected_size),
                      ours_from);
}

void GuardedFile::fail_changed_locked(const std::string& found, std::uint64_t ours_from) {
  std::string failure = shown_ + " was changed by another program during this run (" + found + ")";
  // Bytes from `ours_from` on are this writer's. Cut below what this writer
  // expects, everything past old_size is this writer's or gone; written to,
  // the other program's bytes follow this writer's and are not taken out.
  if (ours_from > expected_size) {
    undo_kind = Undo::nothing;
    failed_write_ = failure + "; another program's bytes follow this run's, so it is left as it is";
    throw Error(failed_write_);
  }
  old_size = std::min(old_size, ours_from);
  failed_write_ = with_undo_failure(failure + "; this run's bytes were taken out again", undo_locked());
  throw Error(failed_write_);
}

void GuardedFile::refuse_after_failure_locked() const {
  // Another thread's write failed and put the file back: a later write
  // would make it grow again. It fails the same way, so that whichever of
  // the two failures the caller reports, it reports the real one.
  if (failed_write_.empty()) return;
  if (failed_errno_ != 0) throw SystemError(failed_write_, failed_errno_);
  throw Error(failed_write_);
}

std::unique_lock<std::mutex> GuardedFile::lock_for_write() {
  // The kernel writes one file one call at a time, so a thread whose chunk
  // is made waits for the write before it. One of them waits busily, ready
  // to write the moment the other is done: a sleeping thread takes long to
  // wake (measured on tmpfs, one 20,000-point file: 3.2 to 4.6 s with every
  // waiter asleep, 1.9 to 2.8 s so). The others sleep, leaving their CPUs
  // to the threads that make text.
  std::unique_lock lock(mutex, std::defer_lock);
  if (lock.try_lock()) return lock;
  if (spinning_.exchange(true, std::memory_order_acquire)) {
    lock.lock();
    return lock;
  }
  constexpr int kSpins = 1 << 15;  // about a millisecond, more than a chunk's write
  for (int n = 0; n < kSpins && !lock.try_lock(); ++n) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  spinning_.store(false, std::memory_order_release);
  if (!lock.owns_lock()) lock.lock();
  return lock;
}

void GuardedFile::write_at(const char* data, std::size_t size, std::uint64_t offset) {
  std::unique_lock lock = lock_for_write();
  refuse_after_failure_locked();
  if (!positioned) {
    if (const int err = fs::stop_appending(fd); err != 0) fail_write_locked(err);
    positioned = true;
  }
  std::uint64_t at = old_size + offset;
  while (size > 0) {
    const long long n = fs::write_some_at(fd, data, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_write_locked(errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    at += static_cast<std::uint64_t>(n);
    expected_size = std::max(expected_size, at);
    // The file holds at least what this writer wrote, unless another program
    // cut it: a later write at a higher offset would hide that cut behind a
    // hole of zeros.
    fs::FileInfo st;
    if (fs::info_of(fd, st) == 0 && st.size < expected_size) fail_changed_locked(st.size, st.size);
  }
}

int GuardedFile::close_first_copy_locked() noexcept {
  const int copy = fs::duplicate(fd);
  if (copy < 0) return errno;
  const int err = fs::close_file(fd);
  fd = copy;
  return err;
}

void GuardedFile::release_locked() noexcept {
  undo_kind = Undo::nothing;
  replacing.reset();
  if (fd >= 0) fs::close_file(fd);
  fd = -1;
}

void GuardedFile::abandon() {
  std::unique_lock lock(mutex);
  const std::string failure = undo_locked();
  release_locked();
  lock.unlock();
  if (!failure.empty()) throw Error(with_undo_failure(failure_message(std::current_exception()), failure));
}

std::optional<std::string> GuardedFile::open_in_this_thread(const Identity& id, const GuardedFile* except) {
  const std::lock_guard lock(g_registry);
  for (GuardedFile* f = g_first; f != nullptr; f = f->next_) {
    if (f == except || f->thread_ != std::this_thread::get_id()) continue;
    const std::lock_guard file_lock(f->mutex);
    if ((f->fd >= 0 && f->identity == id) || f->replacing == id) return f->shown_;
  }
  return std::nullopt;
}

std::string GuardedFile::undo_all_for_exit() noexcept {
  // Neither lock is given back: the process ends with the signal, and any
  // thread that would write next waits until then.
  g_registry.lock();
  std::string failures;
  for (GuardedFile* f = g_first; f != nullptr; f = f->next_) {
    f->mutex.lock();
    const std::string failure = f->undo_locked();
    if (!failure.empty()) failures += failure + "\n";
  }
  return failures;
}

std::string with_undo_failure(std::string failure, const std::string& undo_failure) {
  if (undo_failure.empty()) return failure;
  return failure.empty() ? undo_failure : failure + " and " + undo_failure;
}

}  // namespace zolt::detail
