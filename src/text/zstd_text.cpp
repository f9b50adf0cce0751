// SPDX-License-Identifier: MIT
#include "text/zstd_text.h"

#include <zstd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/parallel.h"
#include "zolt/error.h"

namespace zolt::detail {

namespace {

struct FreeContext {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

std::size_t checked(std::size_t result) {
  if (ZSTD_isError(result))
    throw Error(std::string("cannot compress with zstd: ") + ZSTD_getErrorName(result));
  return result;
}

std::unique_ptr<ZSTD_CCtx, FreeContext> make_context(int level, unsigned threads) {
  std::unique_ptr<ZSTD_CCtx, FreeContext> c(ZSTD_createCCtx());
  if (!c) throw OutOfMemory("cannot compress with zstd: out of memory");
  checked(ZSTD_CCtx_setParameter(c.get(), ZSTD_c_compressionLevel, level));
  // A reader finds damage that would otherwise pass as text.
  checked(ZSTD_CCtx_setParameter(c.get(), ZSTD_c_checksumFlag, 1));
  // Workers always, one at least: libzstd's bytes are the same for any
  // number of workers, but not without them (its single-threaded mode cuts
  // the frame into other blocks), so that the same set made with -j 1 and
  // -j 4 is the same bytes. A libzstd built without threads refuses
  // workers; it then compresses on the thread that consumes the text, the
  // same bytes for every -j on that build.
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_nbWorkers, static_cast<int>(std::max(threads, 1u)));
  return c;
}

}  // namespace

bool stream_zstd_text(const TextChunks& chunks, int level, unsigned threads, const TextSink& sink,
                      const TextBytes& text) {
  const auto context = make_context(level, threads);
  ZSTD_CCtx* c = context.get();
  std::vector<char> out(ZSTD_CStreamOutSize());
  // Feeds `in` to the compressor (to the end of the frame with
  // ZSTD_e_end) and keeps what comes out in `got`.
  std::vector<char> got;
  const auto compress = [&](ZSTD_inBuffer in, ZSTD_EndDirective mode) {
    got.clear();
    for (;;) {
      ZSTD_outBuffer o{out.data(), out.size(), 0};
      const std::size_t left = checked(ZSTD_compressStream2(c, &o, &in, mode));
      got.insert(got.end(), out.data(), out.data() + o.pos);
      if (mode == ZSTD_e_end ? left == 0 : in.pos == in.size) return;
    }
  };
  // The text is made on the default threads; the compression, the larger
  // work, on libzstd's, which take the text as it comes in order.
  const bool whole = run_in_order(
      chunks.count(), 0, [&](std::size_t chunk, std::vector<char>& made) { return chunks.make(chunk, made); },
      [&](std::size_t chunk, std::vector<char>& made, std::size_t size) {
        // The compressor has taken the bytes once it returns: `text` may
        // then take the buffer.
        compress(ZSTD_inBuffer{made.data(), size, 0}, ZSTD_e_continue);
        if (text) text(made, size);
        const PairRange range = chunks.pairs(chunk);
        return sink(got.data(), got.size(), range.first, range.count);
      });
  if (!whole) return false;
  compress(ZSTD_inBuffer{nullptr, 0, 0}, ZSTD_e_end);
  return sink(got.data(), got.size(), chunks.end_pair(), 0);
}

}  // namespace zolt::detail
