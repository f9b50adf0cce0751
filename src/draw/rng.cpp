// SPDX-License-Identifier: MIT
#include "zolt/rng.h"

namespace zolt {

void Rng::discard(std::uint64_t count) {
  // One step is the affine map x -> a*x + c (mod 2^32). Squaring the map
  // doubles the steps it covers, so the bits of `count` select which powers
  // to apply.
  std::uint32_t a = kMultiplier;
  std::uint32_t c = kIncrement;
  std::uint32_t total_a = 1;
  std::uint32_t total_c = 0;
  for (std::uint64_t n = count; n != 0; n >>= 1) {
    if ((n & 1) != 0) {
      total_a *= a;
      total_c = total_c * a + c;
    }
    c = c * a + c;
    a *= a;
  }
  state_ = state_ * total_a + total_c;
}

}  // namespace zolt
