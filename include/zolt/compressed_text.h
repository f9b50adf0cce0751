// SPDX-License-Identifier: MIT
// Instance text compressed on the way out, on all CPUs: a zstd frame made
// by libzstd's own worker threads, or gzip members deflated side by side.
// Either, appended to a file of the same kind, makes a file that
// decompresses to both texts one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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
  unsigned jobs = 0;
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

// Receives the compressed bytes of text `text` in order, from the thread
// that compresses it; `pairs` tells how many lines they complete.
using CompressedTextSink =
    std::function<void(std::size_t text, const char* data, std::size_t size, std::uint64_t pairs)>;

// The compressed texts of the lines pairs[k] of each ids[k], all at once,
// each on a thread of its own with its share of options.jobs, for
// writers of as many files: one stream of libzstd workers keeps about five
// busy, so several streams side by side use the rest. done(k) follows the
// last bytes of text k, in the order the texts end. An exception for text
// k (from the sink, done or the compressor) stops the later texts still
// being made, while the earlier ones run to their end, so that a caller
// that keeps its files in the order of the texts keeps those before k; the
// exception of the earliest text that failed is rethrown here. Throws
// zolt::Error as stream_compressed_text(), and when there are not as many
// spans as ids.
ZOLT_API void stream_compressed_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                                      const CompressionOptions& options, const CompressedTextSink& sink,
                                      const std::function<void(std::size_t)>& done);

}  // namespace zolt
