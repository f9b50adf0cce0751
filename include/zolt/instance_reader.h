// SPDX-License-Identifier: MIT
// Reading instance files back into memory, safely, whatever the bytes and
// wherever they come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "zolt/export.h"
#include "zolt/instance_matrix.h"

namespace zolt {

class InstanceSource;

namespace detail {
class OpenedSource;
// A stream read as InstanceSource::stream reads it, but for zero bytes after
// the last gzip member, which it refuses.
InstanceSource appended_source(std::istream& in, std::string name);
}  // namespace detail

// Longest line accepted, line end included.
inline constexpr std::size_t kMaxLineLength = 64;

// Where the bytes of an instance come from. Gzip and zstd data are
// decompressed on the way wherever they come from, told by their first
// bytes.
class ZOLT_API InstanceSource {
 public:
  // A path: a regular file, or a FIFO, a character device or /dev/fd/N read
  // as a stream. Opening never blocks: a FIFO without a writer reads as
  // empty once a second has passed without one.
  static InstanceSource file(std::string path);
  // An open descriptor (0 for standard input, a pipe, a file), read from
  // its current position and left open; `name` stands for it in messages.
  static InstanceSource descriptor(int fd, std::string name);
  // A stream, read to its end; it must outlive the reading.
  static InstanceSource stream(std::istream& in, std::string name);
  // Bytes in memory; they must outlive the reading.
  static InstanceSource text(std::string_view bytes, std::string name = "instance");

  // What stands for the source in messages: the path, or the name given.
  const std::string& name() const { return name_; }

  // The largest window, in bytes, that a zstd frame may ask for: zstd's own
  // limit, 128 MiB, unless raised as zstd's --long=31 or --memory=2GB raise
  // it (taken up to a power of two, at most 2 GiB). A frame that asks for
  // more is refused, not allocated: "<name>: the zstd data needs a window
  // larger than the maximum (1073741824 > 134217728 bytes); zstd allows it
  // with --long=30 or --memory=1024MB".
  InstanceSource& zstd_memory(std::uint64_t bytes) {
    zstd_memory_ = bytes;
    return *this;
  }
  static constexpr std::uint64_t kZstdMemory = std::uint64_t{1} << 27;

 private:
  friend class detail::OpenedSource;
  friend InstanceSource detail::appended_source(std::istream& in, std::string name);
  enum class Kind { file, descriptor, stream, text };
  InstanceSource(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  Kind kind_;
  std::string name_;
  int fd_ = -1;
  std::istream* in_ = nullptr;
  std::string_view bytes_;
  std::uint64_t zstd_memory_ = kZstdMemory;
  // Zero bytes after the last gzip member are ignored, as gzip ignores them,
  // but for a file to append to: a member after them would be lost to gzip.
  bool gzip_zeros_ = true;
};

struct ReadOptions {
  // Which copy of the instance to read, from 1, when the file holds several
  // (each run that appended to it added one); the matrix tells how many.
  int copy = 1;
  // The number of points, for a file that cannot tell it (an instance of
  // one point is an empty file); 0: from the file's first row. When given,
  // the file must hold an instance of that many points.
  int points = 0;
  // Threads for a regular uncompressed file: 0 for one per CPU this process
  // may use, 1 to read on the calling thread alone. Streams are read on the
  // calling thread.
  unsigned jobs = 0;
  // Also check that every copy the file holds is copy 1 again, weight for
  // weight: a copy that departs is a zolt::Error "<name>: line L: copy K is
  // not copy 1 again: it gives the pair I J another weight; ...". The
  // copies after the first are then read once more, in order, on the
  // calling thread; `copy` still chooses the copy, which is copy 1's
  // weights. instance_stats() of a file does so.
  bool same_copies = false;
};

// Reads an instance in the project's format (CR LF or LF line ends). Each
// weight becomes the double nearest to its two-decimal text, or, for the
// float form, the float nearest to it. Anything else is rejected with
// zolt::Error "<name>: line L: <what was expected>" (a pair missing, out of
// order or repeated, a point out of range, a weight that is not a
// two-decimal number of at most two digits before the point, a line too
// long, a file cut off inside a copy, a copy that is not there), or
// "cannot read <name>: <reason>". Memory is taken only as the data that
// was actually read justifies: a sparse or endless input cannot make the
// reader allocate beyond it, and running out is a zolt::Error too.
ZOLT_API void read_instance(const InstanceSource& source, InstanceMatrix& into,
                            const ReadOptions& options = {});
ZOLT_API void read_instance(const InstanceSource& source, InstanceMatrixF32& into,
                            const ReadOptions& options = {});
// The exact form: each weight its text's whole hundredths ("-0.00" is 0).
ZOLT_API void read_instance(const InstanceSource& source, InstanceMatrixI16& into,
                            const ReadOptions& options = {});

// The same, returning a new matrix. On a failure `into` above is left
// empty (N = 0), its memory kept for the next read. The identity holds N,
// and what a file's name tells.
ZOLT_API InstanceMatrix read_instance_file(const std::string& path, const ReadOptions& options = {});
ZOLT_API InstanceMatrixF32 read_instance_file_f32(const std::string& path, const ReadOptions& options = {});
ZOLT_API InstanceMatrixI16 read_instance_file_i16(const std::string& path, const ReadOptions& options = {});

// Text in memory; `name` stands for the source in messages.
ZOLT_API InstanceMatrix read_instance_text(std::string_view text, std::string_view name = "instance",
                                           const ReadOptions& options = {});

}  // namespace zolt
