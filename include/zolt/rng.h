// The generator sequence behind every instance: a 32-bit linear congruential
// generator whose draws are the values 0..32767.
#pragma once

#include <cstdint>

namespace zolt {

class Rng {
 public:
  static constexpr int kMax = 0x7FFF;

  // Seeding sets the state to the seed itself.
  explicit constexpr Rng(std::uint32_t seed = 1) : state_(seed) {}

  constexpr void seed(std::uint32_t seed) { state_ = seed; }

  // The next draw, from 0 to kMax.
  constexpr int next() {
    state_ = state_ * kMultiplier + kIncrement;
    return static_cast<int>((state_ >> 16) & kMax);
  }

  // Skips `count` draws in O(log count) steps, landing exactly where `count`
  // calls of next() would. The sequence has period 2^32.
  void discard(std::uint64_t count);

  constexpr std::uint32_t state() const { return state_; }

 private:
  static constexpr std::uint32_t kMultiplier = 214013u;
  static constexpr std::uint32_t kIncrement = 2531011u;

  std::uint32_t state_;
};

}  // namespace zolt
