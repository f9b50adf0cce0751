// SPDX-License-Identifier: MIT
#include "zolt/instance_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "draw/pair_index.h"
#include "support/error_message.h"
#include "support/instances.h"
#include "support/matrix.h"
#include "support/reference_text.h"
#include "support/temp_dir.h"
#include "zolt/refill.h"

namespace {

using zolt::test::Matrix;

using zolt::test::error_message;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;
using zolt::test::written_text;

TEST(InstanceWriter, ThreePointsGiveThreeLines) {
  Matrix m(3);
  // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13. The expected 0.13
  // rounds it away from zero, where a formatter that rounds ties to even would print 0.12.
  m.rows[0][1] = 0.125;
  // Negative zero must keep its sign in the text. A writer that finds the sign with w < 0 would
  // lose it, as -0.0 < 0 is false.
  m.rows[0][2] = -0.0;
  // The one weight here with two digits before the point. Its minus sign stands where a positive
  // weight has a space, so 0.13 follows four spaces and -10.00 three.
  m.rows[1][2] = -zolt::magnitude(zolt::WeightType::I, 29999);
  m.rows[2][0] = 99.0;  // the lower triangle is not read
  EXPECT_EQ(written_text(m), "1   2    0.13 \r\n1   3   -0.00 \r\n2   3   -10.00 \r\n");
}

TEST(InstanceWriter, OnePointGivesNoText) {
  int calls = 0;
  // With N = 1 there is no pair i < j, so the result is true without a call of the sink.
  EXPECT_TRUE(zolt::write_instance(
      1, Matrix(1).rows.data(),
      [&](const char*, std::size_t, std::uint64_t, std::uint64_t) { return ++calls > 0; }));
  EXPECT_EQ(calls, 0);
}

// Several chunks of drawn weights, plus doubles that no rule stores, which
// take the formatted path: all equal the plain writer.
TEST(InstanceWriter, EqualsAPlainWriter) {
  const int N = 420;
  Matrix m(N);
  zolt::Rng rng(10000);
  zolt::refill(zolt::WeightType::II, N, m.rows.data(), rng);
  EXPECT_EQ(zolt::test::first_difference(written_text(m), zolt::test::reference_lines(N, m.rows.data())), "");
  m.rows[3][400] = 12.3456;
  // Points 201 and 202 in the file: row and column count from 0, the text from 1.
  m.rows[200][201] = -99.99;
  // Just under the upper limit: it still rounds to 99.99, while 99.995 is refused in
  // RefusesWhatNoFileCanHold.
  m.rows[201][202] = 99.994999;
  // The double next below the tie 0.125, in the last pair of the matrix. A lookup that took the
  // nearest stored weight would wrongly give it the text of 0.125.
  m.rows[418][419] = std::nextafter(0.125, 0.0);
  EXPECT_EQ(zolt::test::first_difference(written_text(m), zolt::test::reference_lines(N, m.rows.data())), "");
}

// The sink sees the chunks in order and can stop the writer.
TEST(InstanceWriter, SinkGetsChunksInOrderAndCanStop) {
  const int N = 1000;
  // The sink below stops at its fourth call. With four chunks or fewer, calls == 4 would not show
  // that the writer had stopped early.
  ASSERT_GT(zolt::detail::chunk_count(zolt::pair_count(N)), 4u);
  Matrix m(N);
  zolt::Rng rng(1);
  zolt::refill(zolt::WeightType::I, N, m.rows.data(), rng);
  std::uint64_t next = 0;
  int calls = 0;
  EXPECT_FALSE(zolt::write_instance(N, m.rows.data(),
                                    [&](const char*, std::size_t, std::uint64_t first, std::uint64_t pairs) {
                                      // A chunk must start at the pair where the one before it
                                      // ended, so a gap, an overlap or a swap fails here.
                                      EXPECT_EQ(first, next);
                                      next += pairs;
                                      return ++calls < 4;
                                    }));
  EXPECT_EQ(calls, 4);
  EXPECT_THROW(zolt::write_instance(N, m.rows.data(),
                                    [&](const char*, std::size_t, std::uint64_t, std::uint64_t) -> bool {
                                      // The lambda names its return type because its body returns
                                      // nothing; deduced, it would be void and not the bool a sink
                                      // gives.
                                      throw std::runtime_error("sink failed");
                                    }),
               std::runtime_error);
}

// Weights whose text no reader takes, and null rows, are refused before the
// sink gets a byte, by both writers.
TEST(InstanceWriter, RefusesWhatNoFileCanHold) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::string> weights[] = {
      {std::nan(""), "nan"}, {inf, "inf"},       {-inf, "-inf"},
      {1e300, "1e+300"},     {99.995, "99.995"}, {-100.0, "-100"},
  };
  for (const auto& [w, shown] : weights) {
    Matrix m(5);
    // Row 2 and column 4 are points 3 and 5 in the message, which counts from 1.
    m.rows[2][4] = w;
    const std::string message =
        ": the weight of points 3 and 5 is " + shown +
        ", which an instance file cannot hold (finite, at most two digits before the point)";
    int calls = 0;
    EXPECT_EQ(
        error_message([&] { zolt::write_instance(5, m.rows.data(), [&](auto...) { return ++calls > 0; }); }),
        "write_instance" + message);
    EXPECT_EQ(error_message([&] { zolt::place_instance(5, m.rows.data(), 1, [&](auto...) { ++calls; }); }),
              "place_instance" + message);
    EXPECT_EQ(calls, 0) << shown;
  }
  Matrix m(3);
  // Row 1 holds the pair of points 2 and 3, so it is needed and its null pointer is refused.
  m.rows[1] = nullptr;
  EXPECT_EQ(error_message([&] { zolt::write_instance(3, m.rows.data(), [](auto...) { return true; }); }),
            "write_instance: row 1 of the matrix D is null");
  m.rows[1] = m.rows[0];
  m.rows[2] = nullptr;  // the last row holds no pair i < j
  EXPECT_TRUE(zolt::write_instance(3, m.rows.data(), [](auto...) { return true; }));
}

// Placed at offsets from several threads, the text is the streamed one,
// the formatted doubles included.
TEST(InstanceWriter, PlacedTextEqualsTheStreamedText) {
  const int N = 1000;
  Matrix m(N);
  zolt::Rng rng(3000);
  zolt::refill(zolt::WeightType::I, N, m.rows.data(), rng);
  m.rows[5][900] = 77.125;
  for (const unsigned workers : {1u, 4u}) {
    std::string placed;
    std::mutex mutex;
    zolt::place_instance(
        N, m.rows.data(), workers,
        [&](std::size_t t, std::uint64_t offset, const char* data, std::size_t size, std::uint64_t) {
          // With four workers the calls can overlap, and all of them grow and fill the one string.
          const std::lock_guard lock(mutex);
          EXPECT_EQ(t, 0u);
          const auto at = static_cast<std::size_t>(offset);
          // Chunks may come in any order: 50 bytes at offset 100 coming first make the string 150
          // long, with 100 NULs in front. A part that is not filled later keeps its NULs and
          // differs from the streamed text.
          if (placed.size() < at + size) placed.resize(at + size, '\0');
          placed.replace(at, size, data, size);
        });
    EXPECT_EQ(zolt::test::first_difference(placed, written_text(m)), "") << workers << " workers";
  }
}

}  // namespace
