// SPDX-License-Identifier: MIT
#include "draw/fill_rows.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/preconditions.h"
#include "draw/instance_checks.h"
#include "draw/pair_index.h"
#include "zolt/error.h"

namespace zolt::detail {

void fill_rows(const InstanceId& id, const double* magnitudes, int first_row, int rows, double* out) {
  check_instance_id(id);
  if (first_row < 0 || rows < 0 || rows > id.N - first_row) {
    throw Error("fill_rows: rows " + std::to_string(first_row) + " to " +
                std::to_string(first_row + rows - 1) + " are not rows of the " + std::to_string(id.N) +
                " points");
  }
  if (rows > 0) check_not_null("fill_rows", out, "the output");
  const int N = id.N;
  const int end_row = first_row + rows;
  const Rng start = instance_generator(id);
  auto at = [&](int i, int j) -> double& {
    return out[static_cast<std::size_t>(i - first_row) * static_cast<std::size_t>(N) +
               static_cast<std::size_t>(j)];
  };
  // Row j's pairs (j, c) for the columns c of the block are one stretch of
  // the sequence: one jump for each earlier row gives the lower parts.
  for (int j = 0; j < end_row; ++j) {
    const int from = std::max(j + 1, first_row);
    // Rows of the block also need their whole upper part.
    const int to = j >= first_row ? N : end_row;
    if (from >= to) continue;
    Rng rng = generator_at_pair(start, pair_index(N, j, from));
    for (int c = from; c < to; ++c) {
      const PairDraws draws = draw_pair(rng);
      const double m = magnitudes[draws.k()];
      const double w = draws.negative() ? -m : m;
      if (j >= first_row) at(j, c) = w;
      if (c < end_row) at(c, j) = w;
    }
  }
  for (int i = first_row; i < end_row; ++i) at(i, i) = 0.0;
}

}  // namespace zolt::detail
