// SPDX-License-Identifier: MIT
#include "draw/pair_index.h"

#include <cmath>

namespace zolt::detail {

PairPosition pair_position(int N, std::uint64_t pair) {
  // Solve first_pair_of_row(i) <= pair for the largest i, then correct the
  // floating-point estimate by a step either way.
  const double n = N;
  const double disc = (2 * n - 1) * (2 * n - 1) - 8.0 * static_cast<double>(pair);
  int i = static_cast<int>(((2 * n - 1) - std::sqrt(disc > 0 ? disc : 0)) / 2);
  if (i < 0) i = 0;
  if (i > N - 2) i = N - 2;
  while (i > 0 && first_pair_of_row(N, i) > pair) --i;
  while (i < N - 2 && first_pair_of_row(N, i + 1) <= pair) ++i;
  return {i, i + 1 + static_cast<int>(pair - first_pair_of_row(N, i))};
}

}  // namespace zolt::detail
