// SPDX-License-Identifier: MIT
// Instance text compressed on the way out, on all CPUs: a zstd frame made
// by libzstd's own worker threads, or gzip members deflated side by side.
// Either, appended to a file of the same kind, makes a file that
// decompresses to both texts one after the other.
#pragma once

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/instance_part.h"
#include "zolt/text_sink.h"

namespace zolt {

enum class TextCompression { zstd, gzip };

struct CompressionOptions {
  TextCompression kind = TextCompression::zstd;
  // 0 for the usual default (zstd 3, gzip 6); else 1 to 19 for zstd, 1 to
  // 9 for gzip.
  int level = 0;
  // Threads that compress: 0 for every CPU this process may use.
  unsigned threads = 0;
};

// The highest level of a kind: 19 for zstd (above it, frames need more
// memory than readers grant by default), 9 for gzip.
ZOLT_API int max_compression_level(TextCompression kind);

// Makes the text of the lines `pairs` of the instance (exactly the bytes
// that stream_instance_text() gives) and hands it to `sink` compressed, in
// order: one zstd frame with a checksum of its content, or gzip members of
// about 700 kB of text each, one after another as `cat a.gz b.gz` joins
// them (zcat, gzip -d and every zlib reader take them as one file). The
// sink's `first_pair` and `pairs` tell which lines the bytes complete. No
// pairs at all still give a frame or a member, of empty text. Returns
// false when the sink stopped it. Throws zolt::Error for a level out of
// range, pairs outside the instance, or a compressor that fails.
ZOLT_API bool stream_compressed_text(const InstanceId& id, PairSpan pairs, const CompressionOptions& options,
                                     const TextSink& sink);

}  // namespace zolt
