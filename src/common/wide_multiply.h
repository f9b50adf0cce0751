// SPDX-License-Identifier: MIT
// The full product of two 64-bit numbers: there is no wider integer type on
// every host (32-bit ones have no __int128).
#pragma once

#include <cstdint>

namespace zolt::detail {

struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr Wide multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const std::uint64_t low_low = a0 * b0;
  const std::uint64_t middle = (low_low >> 32) + (a1 * b0 & 0xFFFFFFFF) + a0 * b1;
  return {a1 * b1 + (a1 * b0 >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xFFFFFFFF)};
}

// a - b for a >= b.
constexpr Wide subtract(Wide a, Wide b) { return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low}; }

}  // namespace zolt::detail
