// SPDX-License-Identifier: MIT
// The generator sequence behind every instance: a 32-bit linear congruential
// generator whose draws are the values 0..32767.
#pragma once

#include <cstdint>

#include "zolt/export.h"

namespace zolt {

class ZOLT_API Rng {
 public:
  static constexpr int kMax = 0x7FFF;

  // Seeding sets the state to the seed itself.
  explicit constexpr Rng(std::uint32_t seed = 1) : state_(seed) {}

  constexpr void seed(std::uint32_t seed) { state_ = seed; }

  // The next draw, from 0 to kMax.
  constexpr int next() {
    state_ = state_ * kMultiplier + kIncrement;
    return draw_of(state_);
  }

  // The next two draws, as two calls of next() give them. Both are made
  // from the state before them, so a loop that takes draws in twos waits on
  // one step of the sequence per two draws instead of two steps.
  struct TwoDraws {
    int first;
    int second;
  };
  constexpr TwoDraws next_two() {
    const std::uint32_t before = state_;
    state_ = before * kMultiplier2 + kIncrement2;
    return {draw_of(before * kMultiplier + kIncrement), draw_of(state_)};
  }

  // Skips `count` draws in O(log count) steps, landing exactly where `count`
  // calls of next() would. The sequence has period 2^32.
  void discard(std::uint64_t count);

  constexpr std::uint32_t state() const { return state_; }

 private:
  static constexpr std::uint32_t kMultiplier = 214013u;
  static constexpr std::uint32_t kIncrement = 2531011u;
  // Two steps in one: x -> a(ax + c) + c.
  static constexpr std::uint32_t kMultiplier2 = kMultiplier * kMultiplier;
  static constexpr std::uint32_t kIncrement2 = kIncrement * kMultiplier + kIncrement;

  static constexpr int draw_of(std::uint32_t state) { return static_cast<int>((state >> 16) & kMax); }

  std::uint32_t state_;
};

}  // namespace zolt
