// SPDX-License-Identifier: MIT
#include "support/text_lines.h"

#include <zlib.h>
#include <zstd.h>

#include <stdexcept>

namespace zolt::test {

// Finds lines by counting LFs from the start, and compresses a whole text in one call into a
// buffer sized by the library's own bound. Line n must exist: past the last LF, npos + 1 wraps to
// 0.
std::size_t line_start(const std::string& text, int n) {
  std::size_t at = 0;
  for (int k = 1; k < n; ++k) at = text.find('\n', at) + 1;
  return at;
}

std::string line_of(const std::string& text, int n) {
  const std::size_t at = line_start(text, n);
  return text.substr(at, text.find('\r', at) - at);
}

std::string gzip(const std::string& text) {
  z_stream z{};
  // 15 + 16 asks for the largest window and a gzip header and trailer.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib");
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // The status is tested only after deflateEnd, so the stream's memory is freed before a throw.
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("zlib");
  return out;
}

std::string zstd(const std::string& text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  const std::size_t n = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3);
  if (ZSTD_isError(n)) throw std::runtime_error("zstd");
  out.resize(n);
  return out;
}

}  // namespace zolt::test
