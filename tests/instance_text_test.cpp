// SPDX-License-Identifier: MIT
#include "zolt/instance_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/pair_index.h"
#include "support/instances.h"
#include "support/temp_dir.h"
#include "text/in_order_texts.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

// The fewest points whose pairs run past the first chunk of text, so that a
// small instance already has a chunk that starts in the middle of a row.
constexpr int fewest_points_past_one_chunk() {
  int N = 2;
  while (zolt::pair_count(N) <= zolt::detail::kChunkPairs) ++N;
  return N;
}
constexpr int kTwoChunks = fewest_points_past_one_chunk();
static_assert(zolt::detail::chunk_count(zolt::pair_count(kTwoChunks)) == 2);
static_assert(zolt::detail::chunk_count(zolt::pair_count(1200)) > 8);

// Sizes around the chunks of text: one pair, a row or less, one chunk, just
// past one chunk, and many chunks.
const InstanceId kCases[] = {
    {WeightType::I, 1, 5u, 1},
    {WeightType::II, 2, 0u, 3},
    {WeightType::I, 3, 4294967295u, 2},
    {WeightType::II, 180, 1000u, 4},
    {WeightType::I, kTwoChunks, 3000u, 1},
    {WeightType::II, kTwoChunks, 10000u, 2},
    {WeightType::I, 1200, 7u, 3},
};

// The streamed text is the writer's text of the matrix drawn one pair after
// the other from the start of the run, for instances anywhere in the run,
// handed over chunk after chunk in order.
TEST(InstanceText, EqualsTheTextOfThePlainMatrix) {
  for (const InstanceId& id : kCases) {
    const std::string expected = zolt::test::written_text(zolt::test::plain_instance(id));
    for (const unsigned workers : {1u, 3u}) {
      std::string streamed;
      std::uint64_t next_pair = 0;
      const bool whole = zolt::stream_instance_text(
          id, workers, [&](const char* data, std::size_t size, std::uint64_t first, std::uint64_t pairs) {
            EXPECT_EQ(first, next_pair);
            next_pair += pairs;
            streamed.append(data, size);
            return true;
          });
      EXPECT_TRUE(whole);
      EXPECT_EQ(next_pair, zolt::pair_count(id.N));
      EXPECT_EQ(zolt::test::first_difference(streamed, expected), "")
          << "N " << id.N << ", tt " << id.tt << ", " << workers << " workers";
    }
  }
}

// A sink that says stop gets no further chunk, and the stream says it was
// stopped; an exception from the sink stops it too and reaches the caller.
TEST(InstanceText, SinkStopsTheStream) {
  const InstanceId id{WeightType::I, 1200, 7u, 1};
  for (const unsigned workers : {1u, 4u}) {
    int calls = 0;
    EXPECT_FALSE(zolt::stream_instance_text(
        id, workers, [&](const char*, std::size_t, std::uint64_t, std::uint64_t) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_THROW(
        zolt::stream_instance_text(id, workers,
                                   [&](const char*, std::size_t, std::uint64_t first, std::uint64_t) {
                                     ++calls;
                                     if (first > 0) throw std::runtime_error("sink failed");
                                     return true;
                                   }),
        std::runtime_error);
    EXPECT_EQ(calls, 2);
  }
}

// The parts of an instance, each streamed on its own, join into the whole
// text byte for byte: one part, a few, more parts than chunks of text, and
// more parts than lines.
TEST(InstanceText, PartsJoinIntoTheWholeText) {
  struct Case {
    InstanceId id;
    int parts;
  };
  const Case cases[] = {
      {{WeightType::I, 1200, 7u, 3}, 1},
      {{WeightType::II, 1200, 7u, 3}, 3},
      {{WeightType::I, kTwoChunks, 3000u, 1}, 7},
      {{WeightType::II, 180, 1000u, 4}, 5},
      {{WeightType::I, 5, 1u, 1}, 13},
  };
  for (const Case& c : cases) {
    const std::string whole = zolt::test::streamed_text(c.id);
    std::string joined;
    for (int k = 1; k <= c.parts; ++k) {
      const zolt::PairSpan span = zolt::instance_part(c.id.N, k, c.parts);
      std::uint64_t next_pair = span.first;
      zolt::stream_instance_text(
          c.id, span, 2, [&](const char* data, std::size_t size, std::uint64_t first, std::uint64_t pairs) {
            EXPECT_EQ(first, next_pair);
            next_pair += pairs;
            joined.append(data, size);
            return true;
          });
      EXPECT_EQ(next_pair, span.first + span.count);
    }
    EXPECT_EQ(zolt::test::first_difference(joined, whole), "") << "N " << c.id.N << " in " << c.parts;
  }
}

TEST(InstanceText, PairsOutsideTheInstanceAreRefused) {
  const InstanceId id{WeightType::I, 10, 1u, 1};  // 45 pairs
  const auto sink = [](const char*, std::size_t, std::uint64_t, std::uint64_t) { return true; };
  EXPECT_TRUE(zolt::stream_instance_text(id, zolt::PairSpan{45, 0}, 1, sink));
  EXPECT_THROW(zolt::stream_instance_text(id, zolt::PairSpan{40, 6}, 1, sink), zolt::Error);
  EXPECT_THROW(zolt::stream_instance_text(id, zolt::PairSpan{46, 0}, 1, sink), zolt::Error);
  EXPECT_THROW(zolt::stream_instance_text(id, zolt::PairSpan{1, UINT64_MAX}, 1, sink), zolt::Error);
}

// All the cases at once, each chunk put at its offset: every text comes out
// whole, and each text is told done once, only after its last chunk.
TEST(PlacedInstanceTexts, EveryTextWholeAtItsOffsets) {
  const std::vector<InstanceId> ids(std::begin(kCases), std::end(kCases));
  for (const unsigned workers : {1u, 3u, 16u}) {
    std::vector<std::string> texts(ids.size());
    std::vector<std::uint64_t> pairs(ids.size(), 0);
    std::vector<int> done(ids.size(), 0);
    std::vector<bool> placed_after_done(ids.size(), false);
    std::mutex mutex;
    zolt::place_instance_texts(
        ids, workers,
        [&](std::size_t t, std::uint64_t offset, const char* data, std::size_t size, std::uint64_t n) {
          const std::lock_guard lock(mutex);
          std::string& text = texts[t];
          const auto at = static_cast<std::size_t>(offset);
          if (text.size() < at + size) text.resize(at + size, '\0');
          text.replace(at, size, data, size);
          pairs[t] += n;
          if (done[t] > 0) placed_after_done[t] = true;
        },
        [&](std::size_t t) {
          const std::lock_guard lock(mutex);
          ++done[t];
        });
    for (std::size_t t = 0; t < ids.size(); ++t) {
      const InstanceId& id = ids[t];
      EXPECT_EQ(
          zolt::test::first_difference(texts[t], zolt::test::written_text(zolt::test::plain_instance(id))),
          "")
          << "N " << id.N << ", " << workers << " workers";
      EXPECT_EQ(pairs[t], zolt::pair_count(id.N));
      EXPECT_EQ(done[t], 1) << "N " << id.N;
      EXPECT_FALSE(placed_after_done[t]) << "N " << id.N;
    }
  }
}

// A text whose sink or completion fails is given up with every later one,
// while the threads of the others still wait for the sizes of the chunks
// before theirs; the texts before it are finished, and the failure of the
// earliest failing text reaches the caller.
TEST(PlacedInstanceTexts, AFailingTextGivesUpItAndTheTextsAfterIt) {
  const std::vector<InstanceId> ids{
      {WeightType::I, 1200, 7u, 1}, {WeightType::II, 1200, 7u, 2}, {WeightType::I, 1200, 7u, 3}};
  const std::size_t chunks = zolt::detail::chunk_count(zolt::pair_count(1200));
  for (const bool in_done : {false, true}) {
    for (const unsigned workers : {1u, 4u, 16u}) {
      std::vector<std::atomic<std::size_t>> placed(ids.size());
      std::vector<std::atomic<int>> done(ids.size());
      try {
        zolt::place_instance_texts(
            ids, workers,
            [&](std::size_t t, std::uint64_t, const char*, std::size_t, std::uint64_t) {
              // Text 2 fails too, later: text 1's failure is the one told.
              if (!in_done && t >= 1 && placed[t]++ == (t == 1 ? 5 : 7)) {
                throw std::runtime_error("text " + std::to_string(t));
              }
            },
            [&](std::size_t t) {
              if (in_done && t >= 1) throw std::runtime_error("text " + std::to_string(t));
              ++done[t];
            });
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "text 1") << workers << " workers";
      }
      EXPECT_EQ(done[0].load(), 1) << workers << " workers: the text before the failure is finished";
      EXPECT_EQ(done[1].load() + done[2].load(), 0) << workers << " workers";
      if (!in_done) {
        EXPECT_LT(placed[1].load(), chunks) << workers << " workers";
      }
    }
  }
}

// Beside the chunks at their offsets, every text in file order to the
// in-order sink, before done: what a digest made while writing needs. The
// texts cross several chunks so that their threads race; a failure in the
// in-order sink gives up its text and the later ones, and frees their
// threads.
TEST(PlacedInstanceTexts, InOrderSinkGetsEveryTextInFileOrder) {
  const std::vector<InstanceId> ids{
      {WeightType::I, 1200, 7u, 1}, {WeightType::II, 900, 7u, 2}, {WeightType::I, 1200, 7u, 3}};
  const std::vector<zolt::PairSpan> spans{
      {0, zolt::pair_count(1200)}, zolt::instance_part(900, 2, 3), {0, zolt::pair_count(1200)}};
  for (const unsigned workers : {1u, 3u, 16u}) {
    std::vector<std::string> texts(ids.size());
    std::vector<bool> after_done(ids.size(), false);
    std::vector<int> done(ids.size(), 0);
    std::mutex mutex;
    zolt::detail::place_instance_texts(
        ids, spans, workers, [](std::size_t, std::uint64_t, const char*, std::size_t, std::uint64_t) {},
        [&](std::size_t t, std::vector<char>& buffer, std::size_t size) {
          // Taken, another buffer left in its place.
          std::vector<char> taken(size % 3 == 0 ? 0 : size + 7, '#');
          taken.swap(buffer);
          const std::lock_guard lock(mutex);
          texts[t].append(taken.data(), size);
          if (done[t] > 0) after_done[t] = true;
        },
        [&](std::size_t t) {
          const std::lock_guard lock(mutex);
          ++done[t];
        });
    for (std::size_t t = 0; t < ids.size(); ++t) {
      std::string expected;
      zolt::stream_instance_text(ids[t], spans[t], 1,
                                 [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
                                   expected.append(data, size);
                                   return true;
                                 });
      EXPECT_EQ(zolt::test::first_difference(texts[t], expected), "") << t << ", " << workers << " workers";
      EXPECT_EQ(done[t], 1);
      EXPECT_FALSE(after_done[t]);
    }
    std::atomic<int> passed{0};
    std::vector<std::atomic<int>> finished(ids.size());
    try {
      zolt::detail::place_instance_texts(
          ids, spans, workers, [](std::size_t, std::uint64_t, const char*, std::size_t, std::uint64_t) {},
          [&](std::size_t t, std::vector<char>&, std::size_t) {
            if (t == 1) throw std::runtime_error("text 1");
            ++passed;
          },
          [&](std::size_t t) { ++finished[t]; });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "text 1");
    }
    EXPECT_EQ(finished[0].load(), 1) << workers << " workers";
    EXPECT_EQ(finished[1].load() + finished[2].load(), 0) << workers << " workers";
  }
}

}  // namespace
