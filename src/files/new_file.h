// SPDX-License-Identifier: MIT
// Writing a whole new file that takes the place of another only when it is
// complete: until commit() succeeds the folder holds the old file, or none,
// and whatever ends the process, SIGKILL included, leaves no partial file
// behind (where the file system offers unnamed files; elsewhere a hidden
// temporary file, removed on any failure or caught signal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/wait_notice.h"

namespace zolt {

namespace detail {
class GuardedFile;
}

class NewFile {
 public:
  // What commit() does with a file that already has the name.
  enum class Existing {
    replace,  // takes its place, keeping its permission bits
    refuse,   // fails, leaving it untouched
  };

  // A new, empty file for `path`, which stays unchanged until commit(). An
  // existing file is locked (see wait_notice.h) from here to commit(), waiting
  // while another writer holds it. Throws zolt::Error for a name that is a
  // symbolic link or anything but a regular file, for an existing file with
  // Existing::refuse ("X already exists; not replacing it"), and when the
  // new file cannot be created in the folder.
  NewFile(const std::string& path, Existing existing, const WaitNotice& on_wait = {});
  NewFile(NewFile&&) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  // Without a successful commit(), removes the new file.
  ~NewFile();

  // Appends all `size` bytes to the new file. On failure the new file is
  // removed and zolt::Error thrown, naming `path` and the system's reason.
  void write(const char* data, std::size_t size);

  // Writes all `size` bytes at `offset` in the new file, in any order and
  // from several threads at once; failures as write(). A file is written
  // either this way or with write(), not both.
  void write_at(const char* data, std::size_t size, std::uint64_t offset);

  // Puts the new file in place under `path`, in one step. On failure the new
  // file is removed, `path` keeps what it held, and zolt::Error is thrown.
  void commit();

  // Removes the new file now; as AppendFile::abandon().
  void abandon();

 private:
  void create_hidden();
  void lock_existing();
  void put_in_place();

  std::string path_;
  Existing existing_;
  WaitNotice on_wait_;
  std::unique_ptr<detail::GuardedFile> file_;  // the new file
  int old_fd_ = -1;                            // the old file, locked
  unsigned old_mode_ = 0;                      // its permission bits
  bool unnamed_ = false;                       // it has no name until commit()
};

// Removes from `folder` the hidden copies that a NewFile of an instance
// file (".QORI1_3000.txt.partial-PID-N", also for ".npy") leaves behind
// when its process is killed by SIGKILL between two steps of its commit.
// Only copies whose lock no process holds are removed: a live writer's
// copy stays. Anything that cannot be read or removed is left as it is.
void remove_leftovers(const std::string& folder);

}  // namespace zolt
