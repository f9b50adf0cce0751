// SPDX-License-Identifier: MIT
#include "zolt/refill.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/error_message.h"
#include "support/matrix.h"

namespace {

using zolt::WeightType;
using zolt::test::Matrix;

constexpr double kUntouched = 12345.678;

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// The refill, threaded and jumping ahead, equals drawing one pair after the
// other from one generator: both triangles bit for bit, the diagonal left
// alone, and the generator left where the sequence stands, so that the next
// instance follows.
TEST(Refill, EqualsOnePairAfterTheOther) {
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    for (const int N : {1, 2, 3, 50, 701}) {  // 701 is large enough to use threads
      for (const unsigned workers : {0u, 1u, 5u}) {
        Matrix m(N, kUntouched);
        zolt::Rng rng(3000);
        zolt::Rng plain = rng;
        for (int round = 0; round < 2; ++round) {
          zolt::refill(type, N, m.rows.data(), rng, workers);
          for (int i = 0; i < N; ++i) {
            for (int j = i + 1; j < N; ++j) {
              const double w = zolt::weight(type, zolt::draw_pair(plain));
              ASSERT_EQ(bits(m.rows[i][j]), bits(w)) << "N " << N << " pair " << i << "," << j;
              ASSERT_EQ(bits(m.rows[j][i]), bits(w)) << "N " << N << " pair " << j << "," << i;
            }
            ASSERT_EQ(m.rows[i][i], kUntouched);
          }
          EXPECT_EQ(rng.state(), plain.state()) << "N " << N << ", " << workers << " workers";
        }
      }
    }
  }
}

// The float refill stores, in both triangles, the float of each weight the
// double refill stores, with the sign of zero, and leaves the generator where
// the double one does.
TEST(Refill, FloatRowsHoldTheFloatsOfTheWeights) {
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    for (const int N : {2, 50, 701}) {
      for (const unsigned workers : {1u, 5u}) {
        std::vector<float> cells(static_cast<std::size_t>(N) * N, -1.5f);
        std::vector<float*> rows(static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i) rows[i] = cells.data() + static_cast<std::size_t>(i) * N;
        zolt::Rng rng(77);
        zolt::Rng plain = rng;
        zolt::refill(type, N, rows.data(), rng, workers);
        for (int i = 0; i < N; ++i) {
          for (int j = i + 1; j < N; ++j) {
            const auto w =
                std::bit_cast<std::uint32_t>(static_cast<float>(zolt::weight(type, zolt::draw_pair(plain))));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(rows[i][j]), w) << "N " << N << " pair " << i << "," << j;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(rows[j][i]), w) << "N " << N << " pair " << j << "," << i;
          }
          ASSERT_EQ(rows[i][i], -1.5f);
        }
        EXPECT_EQ(rng.state(), plain.state());
      }
    }
  }
}

// Rounding the double to float could in principle land on the other side of
// a float halfway point than the exact magnitude does; for every magnitude of
// both types it does not: the float of the double is the float nearest to
// k/3000 or (30000 + k)/6000. The halfway points have 25 bits and the
// denominators 13, so the products compared are exact in double.
TEST(Refill, FloatOfEveryMagnitudeIsTheNearestToItsExactValue) {
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    const double denominator = type == WeightType::I ? 3000 : 6000;
    for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
      const double numerator = type == WeightType::I ? k : 30000 + k;
      const float f = static_cast<float>(zolt::magnitude(type, k));
      const double below = (static_cast<double>(std::nextafter(f, 0.0f)) + f) / 2;
      const double above = (static_cast<double>(std::nextafter(f, 100.0f)) + f) / 2;
      // Strictly inside: a tie would go to the even float, but no
      // magnitude that is not itself a float lies on a halfway point.
      EXPECT_TRUE(k == 0 || (below * denominator < numerator && numerator < above * denominator))
          << "type " << zolt::type_name(type) << ", k " << k;
    }
  }
}

// What a program cannot mean: a negative N, no matrix, a weight type that
// is neither I nor II.
TEST(Refill, RefusesWhatNamesNoMatrix) {
  zolt::Rng rng(1);
  Matrix m(3);
  using zolt::test::error_message;
  EXPECT_EQ(error_message([&] { zolt::refill(WeightType::I, -1, m.rows.data(), rng); }),
            "refill: N = -1 points");
  EXPECT_EQ(error_message([&] { zolt::refill(WeightType::I, 3, static_cast<double* const*>(nullptr), rng); }),
            "refill: the matrix D is null");
  EXPECT_EQ(error_message([&] { zolt::refill(static_cast<WeightType>(7), 3, m.rows.data(), rng); }),
            "refill: weight type 7 is neither I nor II");
  m.rows[2] = nullptr;  // the last row takes the mirrored weights
  EXPECT_EQ(error_message([&] { zolt::refill(WeightType::I, 3, m.rows.data(), rng); }),
            "refill: row 2 of the matrix D is null");
  EXPECT_EQ(rng.state(), 1u);
}

}  // namespace
