// SPDX-License-Identifier: MIT
#include "zolt/rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

TEST(Rng, KnownDrawsAfterSeeding) {
  zolt::Rng rng(3000);
  const std::vector<int> expected{9835, 9226, 5304, 4474, 19586, 28274};
  for (const int value : expected) EXPECT_EQ(rng.next(), value);
}

// The seed whose first step lands on `state`: the multiplier is odd, so it
// has an inverse modulo 2^32 (Newton's iteration doubles the correct bits).
std::uint32_t seed_stepping_to(std::uint32_t state) {
  std::uint32_t inverse = kMultiplier;
  for (int n = 0; n < 5; ++n) inverse *= 2 - kMultiplier * inverse;
  return (state - kIncrement) * inverse;
}

// A draw is bits 16 to 30 of the state after the step: bit 31 and the low
// half never reach it, and every bit in between does.
TEST(Rng, DrawIsBitsSixteenToThirtyOfTheState) {
  const std::pair<std::uint32_t, int> cases[] = {
      {0xFFFF0000u, 0x7FFF}, {0x7FFFFFFFu, 0x7FFF}, {0x8000FFFFu, 0}, {0x00010000u, 1},
      {0x40000000u, 0x4000}, {0x80010000u, 1},      {0x0000FFFFu, 0}, {0x12345678u, 0x1234},
  };
  for (const auto& [state, draw] : cases) {
    zolt::Rng rng(seed_stepping_to(state));
    EXPECT_EQ(rng.next(), draw) << std::hex << "state " << state;
    EXPECT_EQ(rng.state(), state);
  }
}

// Two draws at once are the next two draws, from any state, wrap-around of
// the 32-bit state included.
TEST(Rng, NextTwoEqualsTwoSteps) {
  for (const std::uint32_t seed : {0u, 1u, 3000u, 0x7FFFFFFFu, 0xFFFFFFFFu, seed_stepping_to(0xFFFFFFFFu)}) {
    zolt::Rng single(seed);
    zolt::Rng paired(seed);
    for (int n = 0; n < 100000; ++n) {
      const int first = single.next();
      const int second = single.next();
      const zolt::Rng::TwoDraws two = paired.next_two();
      ASSERT_EQ(two.first, first) << "seed " << seed << ", pair " << n;
      ASSERT_EQ(two.second, second) << "seed " << seed << ", pair " << n;
      ASSERT_EQ(paired.state(), single.state());
    }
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

// Counts whose bits 31, 32 and above are set, checked against jumps that use
// only lower bits (checked against stepping above): instances of large N and
// late tt need them, 2^31 draws being less than eleven instances of 15000
// points.
TEST(Rng, DiscardCountsAcrossBitsThirtyOneAndThirtyTwo) {
  auto jumped = [](std::uint64_t count) {
    zolt::Rng rng(1000);
    rng.discard(count);
    return rng.state();
  };
  auto in_steps = [](std::uint64_t count, std::uint64_t step) {
    zolt::Rng rng(1000);
    for (std::uint64_t done = 0; done < count; done += step) rng.discard(step);
    return rng.state();
  };
  const std::uint64_t two31 = std::uint64_t{1} << 31;
  const std::uint64_t two32 = std::uint64_t{1} << 32;
  EXPECT_EQ(jumped(two31), in_steps(two31, 1 << 20));
  EXPECT_EQ(jumped(3 * two31), in_steps(3 * two31, 1 << 24));
  EXPECT_EQ(jumped(two31 + 12345), [&] {
    zolt::Rng rng(1000);
    rng.discard(12345);
    for (int n = 0; n < 2; ++n) rng.discard(two31 / 2);
    return rng.state();
  }());
  // The period is 2^32: a jump of 2^32 - 1 and one step lead back to the
  // seed, and any multiple of 2^32 is no jump at all.
  for (const std::uint64_t whole : {two32, 2 * two32, 5 * two32, two32 << 20}) {
    zolt::Rng rng(1000);
    rng.discard(whole - 1);
    EXPECT_NE(rng.state(), 1000u) << whole;
    rng.next();
    EXPECT_EQ(rng.state(), 1000u) << whole;
    EXPECT_EQ(jumped(whole + 7), jumped(7)) << whole;
  }
}

}  // namespace
