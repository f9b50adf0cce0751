// SPDX-License-Identifier: MIT
#include "zolt/compressed_text.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "common/parallel.h"
#include "common/preconditions.h"
#include "text/gzip_text.h"
#include "text/in_order_texts.h"
#include "text/text_chunks.h"
#include "text/zstd_text.h"
#include "zolt/error.h"

namespace zolt {

namespace detail {

// stream_compressed_text(), the text before compression given to `text` too.
bool stream_compressed_text(const InstanceId& id, PairSpan pairs, const CompressionOptions& options,
                            const TextSink& sink, const TextBytes& text);

}  // namespace detail

namespace {

// Compresses instance text with zstd or gzip, one instance at a time or many side by side. The
// public functions forward to the detail ones with an empty callback for the text before
// compression. The single form settles kind, level and threads, cuts the pairs into TextChunks and
// picks the streamer. The form for many texts runs the single form once per text and shares the
// threads out among them. Its texts have one atomic in common, the lowest index that failed, which
// decides who stops and which exception the caller gets.
constexpr int kDefaultZstdLevel = 3;
constexpr int kDefaultGzipLevel = 6;

}  // namespace

int max_compression_level(TextCompression kind) { return kind == TextCompression::zstd ? 19 : 9; }

bool stream_compressed_text(const InstanceId& id, PairSpan pairs, const CompressionOptions& options,
                            const TextSink& sink) {
  return detail::stream_compressed_text(id, pairs, options, sink, {});
}

void stream_compressed_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                             const CompressionOptions& options, const CompressedTextSink& sink,
                             const std::function<void(std::size_t)>& done) {
  detail::stream_compressed_texts(ids, pairs, options, sink, {}, done);
}

}  // namespace zolt

namespace zolt::detail {

bool stream_compressed_text(const InstanceId& id, PairSpan pairs, const CompressionOptions& options,
                            const TextSink& sink, const TextBytes& text) {
  check_callback("stream_compressed_text", sink, "the sink");
  const bool zstd = options.kind == TextCompression::zstd;
  // Refused before any level is looked at, since max_compression_level() answers 9 for every kind
  // other than zstd.
  if (!zstd && options.kind != TextCompression::gzip) {
    throw Error("stream_compressed_text: compression " + std::to_string(static_cast<int>(options.kind)) +
                " is neither zstd nor gzip");
  }
  // Level 0 stands for the default of the kind, so it never reaches the range check below. Level
  // 12 passes for zstd but is refused for gzip, whose limit is 9.
  const int level = options.level != 0 ? options.level : zstd ? kDefaultZstdLevel : kDefaultGzipLevel;
  if (level < 1 || level > max_compression_level(options.kind)) {
    throw Error("stream_compressed_text: level " + std::to_string(options.level) +
                " is not in the range 1 to " + std::to_string(max_compression_level(options.kind)) + " of " +
                (zstd ? "zstd" : "gzip"));
  }
  const TextChunks chunks("stream_compressed_text", id, pairs);
  const unsigned threads = options.jobs != 0 ? options.jobs : worker_count();
  return zstd ? stream_zstd_text(chunks, level, threads, sink, text)
              : stream_gzip_text(chunks, level, threads, sink, text);
}

void stream_compressed_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                             const CompressionOptions& options, const CompressedTextSink& sink,
                             const InOrderTextSink& in_order, const std::function<void(std::size_t)>& done) {
  check_callback("stream_compressed_texts", sink, "the sink");
  check_callback("stream_compressed_texts", done, "done");
  if (pairs.size() != ids.size()) {
    throw Error("stream_compressed_texts: " + std::to_string(pairs.size()) + " spans of pairs for " +
                std::to_string(ids.size()) + " instances");
  }
  const auto count = static_cast<unsigned>(ids.size());
  CompressionOptions each = options;
  const unsigned threads = options.jobs != 0 ? options.jobs : worker_count();
  // With 16 threads, 3 texts get 5 each; with 4 threads, 10 texts would get 0, which the single
  // form reads as a request for worker_count(), hence the outer max. The inner one avoids dividing
  // by zero when there are no ids.
  each.jobs = std::max(1u, threads / std::max(1u, count));
  // The earliest text that failed; the texts after it stop at their next
  // bytes, those before it run to their end.
  std::atomic<std::size_t> failed{ids.size()};
  // Each text writes only its own slot, so the slots need no lock; they are read after
  // run_parallel() returns.
  std::vector<std::exception_ptr> failures(ids.size());
  // Thrown to leave the streamer when an earlier text has failed. Its own type keeps such a stop
  // from being recorded as a failure.
  struct GivenUp {};
  run_parallel(count, [&](unsigned t) {
    TextBytes text;
    if (in_order) text = [&, t](std::vector<char>& buffer, std::size_t size) { in_order(t, buffer, size); };
    try {
      stream_compressed_text(
          ids[t], pairs[t], each,
          [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t lines) {
            // Strictly less: if text 2 fails, text 5 stops here while text 1 goes on, and may
            // still fail and become the one reported.
            if (failed.load() < t) throw GivenUp{};
            sink(t, data, size, lines);
            return true;
          },
          text);
      // Asked once more because an earlier text may have failed since the last bytes; done(t) is
      // then not called.
      if (failed.load() < t) throw GivenUp{};
      done(t);
    } catch (const GivenUp&) {
    } catch (...) {
      // An exception from done(t) lands here too. The slot is filled before `failed` can name it.
      failures[t] = std::current_exception();
      // An atomic minimum: a failed exchange reloads f, and the loop ends once f is t or lower. If
      // `failed` is 2, text 3 leaves it alone and text 1 lowers it to 1.
      for (std::size_t f = failed.load(); t < f && !failed.compare_exchange_weak(f, t);) {
      }
    }
  });
  if (failed.load() < ids.size()) std::rethrow_exception(failures[failed.load()]);
}

}  // namespace zolt::detail
