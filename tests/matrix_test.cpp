#include "support/matrix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "zolt/instance.h"
#include "zolt/matrix.h"

namespace {

using zolt::test::Matrix;

using zolt::WeightType;

constexpr double kUntouched = 12345.678;

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// The refill, threaded and jumping ahead, equals drawing one pair after the
// other from one generator: both triangles bit for bit, the diagonal left
// alone, and the generator left where the sequence stands.
TEST(Refill, EqualsOnePairAfterTheOther) {
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    for (const int N : {1, 2, 3, 50, 701}) {  // 701 is large enough to use threads
      Matrix m(N, kUntouched);
      zolt::Rng rng(3000);
      for (int round = 0; round < 2; ++round) {  // the second instance follows the first
        zolt::Rng plain = rng;
        zolt::refill(type, N, m.rows.data(), rng);
        for (int i = 0; i < N; ++i) {
          for (int j = i + 1; j < N; ++j) {
            const int sign_draw = plain.next();
            const double w = zolt::weight(type, sign_draw, plain.next());
            ASSERT_EQ(bits(m.rows[i][j]), bits(w)) << "N " << N << " pair " << i << "," << j;
            ASSERT_EQ(bits(m.rows[j][i]), bits(w)) << "N " << N << " pair " << j << "," << i;
          }
          ASSERT_EQ(m.rows[i][i], kUntouched);
        }
        EXPECT_EQ(rng.state(), plain.state());
      }
    }
  }
}

TEST(Refill, AdvancesTheGeneratorByTwoDrawsPerPair) {
  Matrix m(40, kUntouched);
  zolt::Rng rng(77);
  zolt::refill(WeightType::I, 40, m.rows.data(), rng);
  zolt::Rng expected(77);
  expected.discard(zolt::draws_per_instance(40));
  EXPECT_EQ(rng.state(), expected.state());
  EXPECT_EQ(zolt::draws_per_instance(40), 40u * 39u);
}

}  // namespace
