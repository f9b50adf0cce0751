#include "zolt/refill.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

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

}  // namespace
