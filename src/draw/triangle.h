// SPDX-License-Identifier: MIT
// The lower triangle of a symmetric matrix made a copy of the upper one.
#pragma once

#include <algorithm>

namespace zolt::detail {

// Square tiles of this many values a side keep the copy inside the cache:
// it reads rows and writes columns.
inline constexpr int kMirrorTile = 32;

// Copies the pairs (i, j), j > i, of the rows [top, bottom) into column i
// below the diagonal: D[j][i] = D[i][j], where row(i) is D[i] of an N x N
// matrix. Bands of rows may be mirrored on several threads at once: each
// reads only the upper triangle and writes only its own columns below it.
template <class Row>
void mirror_rows(const Row& row, int N, int top, int bottom) {
  for (int left = top; left < N; left += kMirrorTile) {
    const int right = std::min(left + kMirrorTile, N);
    for (int i = top; i < bottom; ++i) {
      const auto* from = row(i);
      for (int j = std::max(left, i + 1); j < right; ++j) row(j)[i] = from[j];
    }
  }
}

}  // namespace zolt::detail
