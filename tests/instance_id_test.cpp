// SPDX-License-Identifier: MIT
#include "zolt/instance_id.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using zolt::WeightType;

// Instance tt starts where tt - 1 whole instances of draws, taken one by
// one, end.
TEST(InstanceId, GeneratorJumpsToTheInstance) {
  for (const int N : {1, 2, 40}) {
    zolt::Rng plain(3000);
    for (int tt = 1; tt <= 4; ++tt) {
      EXPECT_EQ(zolt::instance_generator({WeightType::I, N, 3000u, tt}).state(), plain.state())
          << "N " << N << ", tt " << tt;
      for (int n = 0; n < N * (N - 1); ++n) plain.next();
    }
  }
}

// Any pair of the instance is reached directly: pair p starts two draws
// after pair p - 1.
TEST(InstanceId, GeneratorJumpsToAPair) {
  const zolt::InstanceId id{WeightType::II, 50, 1000u, 3};
  zolt::Rng plain = zolt::instance_generator(id);
  for (std::uint64_t pair = 0; pair < 50 * 49 / 2; ++pair) {
    ASSERT_EQ(zolt::instance_generator(id, pair).state(), plain.state()) << "pair " << pair;
    zolt::draw_pair(plain);
  }
}

}  // namespace
