#include "zolt/rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(Rng, KnownDrawsAfterSeeding) {
  zolt::Rng rng(3000);
  const std::vector<int> expected{9835, 9226, 5304, 4474, 19586, 28274};
  for (const int value : expected) EXPECT_EQ(rng.next(), value);
}

TEST(Rng, DrawsStayInRange) {
  zolt::Rng rng(0);
  for (int n = 0; n < 100000; ++n) {
    const int v = rng.next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, zolt::Rng::kMax);
  }
}

TEST(Rng, SeedingRestartsTheSequence) {
  zolt::Rng a(5000);
  for (int n = 0; n < 10; ++n) a.next();
  a.seed(5000);
  zolt::Rng b(5000);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(a.next(), b.next());
}

// Jumping ahead lands exactly where the same number of single steps does.
TEST(Rng, DiscardEqualsStepping) {
  for (const std::uint32_t seed : {0u, 1u, 3000u, 10000u, 0xFFFFFFFFu}) {
    zolt::Rng stepped(seed);
    std::uint64_t done = 0;
    for (const std::uint64_t target : {0ull, 1ull, 2ull, 3ull, 17ull, 1000ull, 65536ull, 999999ull}) {
      while (done < target) {
        stepped.next();
        ++done;
      }
      zolt::Rng jumped(seed);
      jumped.discard(target);
      ASSERT_EQ(jumped.state(), stepped.state()) << "seed " << seed << ", " << target << " draws";
    }
  }
}

TEST(Rng, DiscardComposesAndHasPeriodTwoToThe32) {
  zolt::Rng whole(1000);
  whole.discard(123456789012ull);
  zolt::Rng parts(1000);
  parts.discard(123456789000ull);
  parts.discard(12);
  EXPECT_EQ(whole.state(), parts.state());

  zolt::Rng around(42);
  around.discard(std::uint64_t{1} << 32);
  EXPECT_EQ(around.state(), 42u);
  around.discard(1);
  EXPECT_NE(around.state(), 42u);
}

}  // namespace
