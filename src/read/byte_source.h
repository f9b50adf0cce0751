// SPDX-License-Identifier: MIT
// Bytes read in order from anywhere a reader takes them: a file or stream
// descriptor, a std::istream, memory; gzip and zstd data decompressed on
// the way, told by their first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace zolt::detail {

class ReadOnlyFile;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 only at the end. Throws zolt::Error.
  virtual std::size_t read(char* out, std::size_t size) = 0;
};

enum class Compression { none, gzip, zstd };

// From the first bytes of the data (at least 4 of them when there are).
Compression compression_of(std::string_view first_bytes);
// "gzip" or "zstd".
std::string_view compression_name(Compression c);

// The file from its current position (it must outlive the source).
std::unique_ptr<ByteSource> file_source(const ReadOnlyFile& file);
std::unique_ptr<ByteSource> istream_source(std::istream& in, std::string name);
std::unique_ptr<ByteSource> memory_source(std::string_view bytes);

// What compressed data may ask for, or hold after its end.
struct DecompressLimits {
  std::uint64_t zstd_memory;  // the largest window a zstd frame may ask for
  bool gzip_zeros;            // zero bytes after the last gzip member are ignored
};

// `raw` as it is, or decompressed when its first bytes are those of gzip or
// zstd data (a zstd skippable frame among them). Damaged or cut-off
// compressed data is a zolt::Error naming `name`.
std::unique_ptr<ByteSource> decompressed(std::unique_ptr<ByteSource> raw, const std::string& name,
                                         DecompressLimits limits);

}  // namespace zolt::detail
