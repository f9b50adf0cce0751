// SPDX-License-Identifier: MIT
// A weight matrix for tests: N rows of N doubles in one block, with the row
// pointers that the library takes.
#pragma once

#include <cstddef>
#include <vector>

namespace zolt::test {

struct Matrix {
  explicit Matrix(int n, double fill = 0.0) : cells(static_cast<std::size_t>(n) * n, fill), rows(n) {
    for (int i = 0; i < n; ++i) rows[i] = cells.data() + static_cast<std::size_t>(i) * n;
  }
  std::vector<double> cells;
  std::vector<double*> rows;
};

}  // namespace zolt::test
