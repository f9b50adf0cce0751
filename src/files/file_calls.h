// SPDX-License-Identifier: MIT
// The calls of the writers that differ between systems: file_calls_posix.cpp
// and file_calls_windows.cpp. Each returns 0 or an error number, or a
// result with -1 and errno set, as POSIX names the failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zolt::detail::fs {

// Cuts (or grows) the file to `size` bytes.
int truncate_to(int fd, std::uint64_t size) noexcept;

// Writes up to `size` bytes at the end of a file opened with kAppend, the
// end taken at the moment of the write; the bytes written, with `end` the
// offset just past them, or -1 with errno set.
long long append_some(int fd, const char* data, std::size_t size, std::uint64_t& end) noexcept;
// Writes up to `size` bytes at `offset`; a file opened with kAppend is
// first made to write at offsets with stop_appending(). As append_some().
long long write_some_at(int fd, const char* data, std::size_t size, std::uint64_t offset) noexcept;
int stop_appending(int fd) noexcept;

// Whether the system keeps the file append-only (Linux's chattr +a, the
// BSDs' uappnd and sappnd): bytes may be added, but never cut off again.
// False where the file system has no such attribute or cannot tell.
bool append_only(int fd) noexcept;

// Whether rename_replacing() replaces a file that another process holds
// open: always on POSIX; never on Windows, which moves such a file (through
// handles that share its deletion) but replaces none.
bool replaces_open_files() noexcept;

// Removes the name `path`; renames `from` to `to`, replacing what `to`
// names, or only when `to` is free (EEXIST otherwise).
int remove_name(const std::string& path) noexcept;
int rename_replacing(const std::string& from, const std::string& to) noexcept;
int rename_no_replace(const std::string& from, const std::string& to) noexcept;

// A new file in `folder` that has no name until link_unnamed() gives it one,
// so that nothing is left behind whatever ends the process; -1 with errno
// EOPNOTSUPP where the system or the file system has no such files.
int open_unnamed(const std::string& folder) noexcept;
// Gives the unnamed file `fd` the name `to`; EEXIST when it is taken.
int link_unnamed(int fd, const std::string& to) noexcept;

// Gives the file the permission bits `bits` (an old file's, for the one
// that replaces it); nothing where files have none.
int set_permissions(int fd, unsigned bits) noexcept;

}  // namespace zolt::detail::fs
