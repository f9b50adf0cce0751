// SPDX-License-Identifier: MIT
#include "text/gzip_text.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/parallel.h"
#include "zolt/error.h"

namespace zolt::detail {

namespace {

[[noreturn]] void fail(const z_stream& z, int status) {
  throw Error(std::string("cannot compress with gzip: ") + (z.msg != nullptr ? z.msg : zError(status)));
}

// `text` as one whole gzip member at the front of `out`; returns its bytes.
// A member needs no other: deflate's window is 32 kB, so cutting the text
// every 700 kB costs almost nothing of the ratio.
std::size_t deflate_member(const char* text, std::size_t size, int level, std::vector<char>& out) {
  z_stream z{};
  // 15 + 16: a gzip header and trailer, not a zlib one.
  int status = deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  if (status != Z_OK) fail(z, status);
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  out.resize(std::max<std::size_t>(out.size(), deflateBound(&z, static_cast<uLong>(size))));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text));
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // The bound leaves room for all of it in one call.
  status = deflate(&z, Z_FINISH);
  if (status != Z_STREAM_END) fail(z, status);
  return z.total_out;
}

}  // namespace

bool stream_gzip_text(const TextChunks& chunks, int level, unsigned threads, const TextSink& sink) {
  if (chunks.count() == 0) {
    // No lines still make a gzip file: one member of nothing.
    std::vector<char> member;
    const std::size_t size = deflate_member("", 0, level, member);
    return sink(member.data(), size, chunks.end_pair(), 0);
  }
  return run_in_order(
      chunks.count(), threads,
      [&](std::size_t chunk, std::vector<char>& member) {
        // Each thread keeps its text buffer, as run_in_order() keeps the
        // members'.
        thread_local std::vector<char> text;
        const std::size_t size = chunks.make(chunk, text);
        return deflate_member(text.data(), size, level, member);
      },
      [&](std::size_t chunk, const char* data, std::size_t size) {
        const PairRange range = chunks.pairs(chunk);
        return sink(data, size, range.first, range.count);
      });
}

}  // namespace zolt::detail
