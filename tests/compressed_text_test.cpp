// SPDX-License-Identifier: MIT
#include "zolt/compressed_text.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "read/byte_source.h"
#include "support/instances.h"
#include "support/temp_dir.h"
#include "text/in_order_texts.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_reader.h"
#include "zolt/instance_text.h"

namespace {

using zolt::InstanceId;
using zolt::PairSpan;
using zolt::TextCompression;
using zolt::WeightType;

// What one run of stream_compressed_text handed to its sink, gathered so that a test can compare
// the bytes and the number of pairs separately.
struct Compressed {
  std::string bytes;
  std::uint64_t pairs = 0;  // as the sink's calls added them up
};

// Runs the compression into memory and checks on the way that the calls arrive in order: each must
// start at the pair where the one before it ended, so a gap, a repeat or a swap fails here even if
// the total is right.
Compressed compress(const InstanceId& id, PairSpan span, const zolt::CompressionOptions& options) {
  Compressed c;
  // The sink's positions count from the start of the instance, not of the span, so a stretch from
  // the middle must report span.first in its first call.
  std::uint64_t next = span.first;
  zolt::stream_compressed_text(
      id, span, options, [&](const char* data, std::size_t size, std::uint64_t first, std::uint64_t pairs) {
        EXPECT_EQ(first, next);
        next += pairs;
        c.pairs += pairs;
        c.bytes.append(data, size);
        return true;
      });
  return c;
}

// Decompressed by the reader's code, which has nothing of the writer's.
std::string decompress(const std::string& bytes) {
  auto source = zolt::detail::decompressed(zolt::detail::memory_source(bytes), "test",
                                           {zolt::InstanceSource::kZstdMemory, true});
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = source->read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// The uncompressed text of the same span, which the tests take as the expected result of
// decompressing.
std::string text_of(const InstanceId& id, PairSpan span) {
  std::string text;
  zolt::stream_instance_text(id, span, 1,
                             [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
                               text.append(data, size);
                               return true;
                             });
  return text;
}

// Whole instances and stretches of one, from none to several chunks of text,
// at the lowest, default and highest levels, on one thread and on several:
// the bytes decompress to the text, and the sink is told every pair once.
TEST(CompressedText, DecompressesToTheText) {
  const InstanceId big{WeightType::II, 500, 10000u, 2};  // 4 chunks of text
  struct Case {
    // Level 0 stands for the default of each kind. The highest level depends on the kind: 19 for
    // zstd, 9 for gzip.
    InstanceId id;
    PairSpan span;
  };
  // N points have N * (N - 1) / 2 pairs: none for 1 point, 3 for 3 points and 124750 for 500. The
  // empty span has to give valid output too, and the last case starts past pair 0.
  const Case cases[] = {
      {{WeightType::I, 1, 5u, 1}, {0, 0}},
      {{WeightType::I, 3, 4u, 2}, {0, 3}},
      {big, {0, zolt::pair_count(500)}},
      {big, zolt::instance_part(500, 2, 3)},
  };
  for (const TextCompression kind : {TextCompression::zstd, TextCompression::gzip}) {
    for (const int level : {1, 0, zolt::max_compression_level(kind)}) {
      for (const unsigned threads : {1u, 4u}) {
        for (const Case& c : cases) {
          // The slowest level on small texts only.
          if (level == zolt::max_compression_level(kind) && c.span.count > 10) continue;
          const Compressed got = compress(c.id, c.span, {kind, level, threads});
          const std::string which = std::string(kind == TextCompression::zstd ? "zstd" : "gzip") + " level " +
                                    std::to_string(level) + ", " + std::to_string(threads) + " threads, N " +
                                    std::to_string(c.id.N) + ", pairs from " + std::to_string(c.span.first);
          EXPECT_FALSE(got.bytes.empty()) << which << ": even no text is a frame or a member";
          EXPECT_EQ(got.pairs, c.span.count) << which;
          // first_difference gives an empty string for equal texts, so a failure prints what it
          // found and not two whole texts.
          EXPECT_EQ(zolt::test::first_difference(decompress(got.bytes), text_of(c.id, c.span)), "") << which;
        }
      }
    }
  }
}

// The same set made on machines of different sizes is the same bytes: the
// threads change how fast, never what. The text (8 MB) is long enough at
// level 1 for libzstd to cut it into several jobs of its workers, and a
// part starts mid-instance.
TEST(CompressedText, SameBytesOnAnyNumberOfThreads) {
  const InstanceId id{WeightType::I, 1000, 7u, 1};
  for (const TextCompression kind : {TextCompression::zstd, TextCompression::gzip}) {
    for (const PairSpan span : {PairSpan{0, zolt::pair_count(1000)}, zolt::instance_part(1000, 2, 3)}) {
      const std::string one = compress(id, span, {kind, 1, 1}).bytes;
      for (const unsigned threads : {2u, 4u}) {
        EXPECT_TRUE(compress(id, span, {kind, 1, threads}).bytes == one)
            << (kind == TextCompression::zstd ? "zstd" : "gzip") << " on " << threads
            << " threads differs from one thread, pairs from " << span.first;
      }
    }
  }
}

// The form of the data: a zstd frame whose header asks for a checksum, and
// gzip members that each stand alone; two runs appended make one file of
// both texts.
TEST(CompressedText, AppendedOutputsJoin) {
  const InstanceId id{WeightType::I, 400, 3u, 1};  // 3 chunks of text
  const PairSpan all{0, zolt::pair_count(400)};
  const std::string text = text_of(id, all);
  const std::string zstd = compress(id, all, {TextCompression::zstd, 0, 2}).bytes;
  // The checks below read the four bytes of the magic number and the header byte after it, so a
  // shorter output has to end the test here.
  ASSERT_GE(zstd.size(), 5u);
  // The magic number that opens every zstd frame, in the little-endian order of the file.
  EXPECT_EQ(zstd.substr(0, 4), std::string("\x28\xb5\x2f\xfd", 4));
  EXPECT_NE(static_cast<unsigned char>(zstd[4]) & 0x04, 0) << "the content checksum flag";
  EXPECT_EQ(decompress(zstd + zstd), text + text);
  const std::string gzip = compress(id, all, {TextCompression::gzip, 0, 2}).bytes;
  std::size_t members = 0;
  // Counts the places where a gzip header starts: two identification bytes, then 8 for deflate.
  // The same three bytes can also turn up by chance inside compressed data, so the check below
  // asks for at least 3 members and not for an exact number.
  for (std::size_t at = 0; (at = gzip.find("\x1f\x8b\x08", at)) != std::string::npos; at += 3) ++members;
  EXPECT_GE(members, 3u) << "one member per chunk of text";
  EXPECT_EQ(decompress(gzip + gzip), text + text);
}

// Several texts at once: each its own stream, done after its last bytes; a
// failure of one leaves the earlier ones to their end and is rethrown.
TEST(CompressedText, SeveralTextsAtOnce) {
  // Texts 0 and 2 are whole instances that differ only in their last field, and text 1 is a part
  // of another type, so bytes delivered under a wrong index t show up in the comparison.
  const std::vector<InstanceId> ids{
      {WeightType::I, 300, 2u, 1}, {WeightType::II, 300, 2u, 2}, {WeightType::I, 300, 2u, 3}};
  const std::vector<PairSpan> spans{
      {0, zolt::pair_count(300)}, zolt::instance_part(300, 2, 5), {0, zolt::pair_count(300)}};
  for (const TextCompression kind : {TextCompression::zstd, TextCompression::gzip}) {
    std::vector<std::string> bytes(ids.size());
    // Counters and not flags, so that a second call of done for the same text is seen as 2.
    std::vector<int> done(ids.size(), 0);
    std::mutex mutex;
    zolt::stream_compressed_texts(
        ids, spans, {kind, 0, 4},
        [&](std::size_t t, const char* data, std::size_t size, std::uint64_t) {
          // With 4 threads the two callbacks may run at the same time, and both use done; the lock
          // covers the check together with the append.
          const std::lock_guard lock(mutex);
          EXPECT_EQ(done[t], 0) << "bytes after done";
          bytes[t].append(data, size);
        },
        [&](std::size_t t) {
          const std::lock_guard lock(mutex);
          ++done[t];
        });
    for (std::size_t t = 0; t < ids.size(); ++t) {
      EXPECT_EQ(done[t], 1) << t;
      EXPECT_EQ(zolt::test::first_difference(decompress(bytes[t]), text_of(ids[t], spans[t])), "") << t;
    }
    // Counts the done calls of the failing run apart from those of the good run above.
    std::vector<int> finished(ids.size(), 0);
    try {
      zolt::stream_compressed_texts(
          ids, spans, {kind, 0, 4},
          [&](std::size_t t, const char*, std::size_t, std::uint64_t) {
            // Throws on the first bytes of text 1, so that text can never be complete and its done
            // must not be called.
            if (t == 1) throw zolt::Error("text 1 failed");
          },
          [&](std::size_t t) {
            const std::lock_guard lock(mutex);
            ++finished[t];
          });
      ADD_FAILURE() << "no failure";
    } catch (const zolt::Error& e) {
      EXPECT_STREQ(e.what(), "text 1 failed");
    }
    // Text 0 comes before the failing one and must still be finished. Nothing is asked of text 2,
    // which comes after it.
    EXPECT_EQ(finished[0], 1);
    EXPECT_EQ(finished[1], 0);
  }
  // Three instances with a single span: the two lists must have the same length.
  EXPECT_THROW(zolt::stream_compressed_texts(
                   ids, {spans[0]}, {}, [](std::size_t, const char*, std::size_t, std::uint64_t) {},
                   [](std::size_t) {}),
               zolt::Error);
}

// The text before compression, in order, beside the compressed bytes: both
// kinds, several texts and threads, gzip's members made side by side.
TEST(CompressedText, TextInOrderBesideTheCompressedBytes) {
  const std::vector<InstanceId> ids{{WeightType::I, 1200, 2u, 1}, {WeightType::II, 300, 2u, 2}};
  const std::vector<PairSpan> spans{{0, zolt::pair_count(1200)}, zolt::instance_part(300, 1, 2)};
  for (const TextCompression kind : {TextCompression::zstd, TextCompression::gzip}) {
    std::vector<std::string> bytes(ids.size());
    std::vector<std::string> texts(ids.size());
    std::mutex mutex;
    zolt::detail::stream_compressed_texts(
        ids, spans, {kind, 1, 6},
        [&](std::size_t t, const char* data, std::size_t size, std::uint64_t) {
          const std::lock_guard lock(mutex);
          bytes[t].append(data, size);
        },
        [&](std::size_t t, std::vector<char>& buffer, std::size_t size) {
          // Taken as a digest's thread takes it, a spare full of other
          // bytes left in its place.
          std::vector<char> taken(size % 3 == 0 ? 0 : size + 7, '#');
          taken.swap(buffer);
          const std::lock_guard lock(mutex);
          texts[t].append(taken.data(), size);
        },
        [](std::size_t) {});
    for (std::size_t t = 0; t < ids.size(); ++t) {
      EXPECT_EQ(zolt::test::first_difference(texts[t], text_of(ids[t], spans[t])), "") << t;
      EXPECT_EQ(compress(ids[t], spans[t], {kind, 1, 3}).bytes, bytes[t]) << "the same bytes as without";
    }
  }
}

TEST(CompressedText, WrongArguments) {
  const InstanceId id{WeightType::I, 10, 1u, 1};
  const auto sink = [](const char*, std::size_t, std::uint64_t, std::uint64_t) { return true; };
  // Each level lies just outside its range, 20 above 19 for zstd, 10 above 9 and -1 below for
  // gzip. Level 0 is accepted as the default, so in the last case only the unknown kind can be at
  // fault.
  const std::pair<zolt::CompressionOptions, std::string> cases[] = {
      {{TextCompression::zstd, 20, 1},
       "stream_compressed_text: level 20 is not in the range 1 to 19 of zstd"},
      {{TextCompression::gzip, 10, 1}, "stream_compressed_text: level 10 is not in the range 1 to 9 of gzip"},
      {{TextCompression::gzip, -1, 1}, "stream_compressed_text: level -1 is not in the range 1 to 9 of gzip"},
      {{static_cast<TextCompression>(7), 0, 1},
       "stream_compressed_text: compression 7 is neither zstd nor gzip"},
  };
  for (const auto& [options, message] : cases) {
    try {
      zolt::stream_compressed_text(id, {0, 45}, options, sink);
      ADD_FAILURE() << message;
    } catch (const zolt::Error& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // Ten points have 45 pairs, and 40 + 6 = 46 runs one past the end.
  EXPECT_THROW(zolt::stream_compressed_text(id, {40, 6}, {}, sink), zolt::Error);
  // A null sink is refused with an error before anything could call it.
  EXPECT_THROW(zolt::stream_compressed_text(id, {0, 45}, {}, nullptr), zolt::Error);
}

}  // namespace
