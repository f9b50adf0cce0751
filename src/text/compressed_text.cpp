// SPDX-License-Identifier: MIT
#include "zolt/compressed_text.h"

#include <string>

#include "common/parallel.h"
#include "common/preconditions.h"
#include "text/gzip_text.h"
#include "text/text_chunks.h"
#include "text/zstd_text.h"
#include "zolt/error.h"

namespace zolt {

namespace {

constexpr int kDefaultZstdLevel = 3;
constexpr int kDefaultGzipLevel = 6;

}  // namespace

int max_compression_level(TextCompression kind) { return kind == TextCompression::zstd ? 19 : 9; }

bool stream_compressed_text(const InstanceId& id, PairSpan pairs, const CompressionOptions& options,
                            const TextSink& sink) {
  detail::check_callback("stream_compressed_text", sink, "the sink");
  const bool zstd = options.kind == TextCompression::zstd;
  if (!zstd && options.kind != TextCompression::gzip) {
    throw Error("stream_compressed_text: compression " + std::to_string(static_cast<int>(options.kind)) +
                " is neither zstd nor gzip");
  }
  const int level = options.level != 0 ? options.level : zstd ? kDefaultZstdLevel : kDefaultGzipLevel;
  if (level < 1 || level > max_compression_level(options.kind)) {
    throw Error("stream_compressed_text: level " + std::to_string(options.level) +
                " is not in the range 1 to " + std::to_string(max_compression_level(options.kind)) + " of " +
                (zstd ? "zstd" : "gzip"));
  }
  const detail::TextChunks chunks("stream_compressed_text", id, pairs);
  const unsigned threads = options.threads != 0 ? options.threads : detail::worker_count();
  return zstd ? detail::stream_zstd_text(chunks, level, threads, sink)
              : detail::stream_gzip_text(chunks, level, threads, sink);
}

}  // namespace zolt
