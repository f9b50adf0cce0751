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

bool stream_gzip_text(const TextChunks& chunks, int level, unsigned threads, const TextSink& sink,
                      const TextBytes& text) {
  if (chunks.count() == 0) {
    // No lines still make a gzip file: one member of nothing.
    std::vector<char> member;
    const std::size_t size = deflate_member("", 0, level, member);
    if (text) {
      std::vector<char> none;
      text(none, 0);
    }
    return sink(member.data(), size, chunks.end_pair(), 0);
  }
  // With `text`, each member follows its text in its buffer: the member is
  // written, and then the buffer, its text at the front, handed over by the
  // same thread. The text's size is kept by chunk.
  std::vector<std::size_t> text_sizes(text ? chunks.count() : 0);
  return run_in_order(
      chunks.count(), threads,
      [&](std::size_t chunk, std::vector<char>& out) {
        // Buffers of the chunk's own, not the thread's: MinGW's thread_local
        // objects crashed threads at their exit under Wine, with files cut
        // short. Their cost is nothing beside deflate's.
        std::vector<char> plain;
        const std::size_t size = chunks.make(chunk, plain);
        if (!text) return deflate_member(plain.data(), size, level, out);
        std::vector<char> member;
        const std::size_t packed = deflate_member(plain.data(), size, level, member);
        text_sizes[chunk] = size;
        out.resize(std::max(out.size(), size + packed));
        std::copy_n(plain.data(), size, out.data());
        std::copy_n(member.data(), packed, out.data() + size);
        return size + packed;
      },
      [&](std::size_t chunk, std::vector<char>& out, std::size_t size) {
        const PairRange range = chunks.pairs(chunk);
        if (!text) return sink(out.data(), size, range.first, range.count);
        const std::size_t text_size = text_sizes[chunk];
        const bool more = sink(out.data() + text_size, size - text_size, range.first, range.count);
        text(out, text_size);
        return more;
      });
}

}  // namespace zolt::detail
