// SPDX-License-Identifier: MIT
// A weight matrix for tests: N rows of N doubles in one block, with the row
// pointers that the library takes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace zolt::test {

struct Matrix {
  explicit Matrix(int n, double fill = 0.0) : cells(static_cast<std::size_t>(n) * n, fill), rows(n) {
    for (int i = 0; i < n; ++i) rows[i] = cells.data() + static_cast<std::size_t>(i) * n;
  }
  std::vector<double> cells;
  std::vector<double*> rows;
};

// "" when the `count` values at `found` and `expected` are equal bit for bit
// (the sign of zero included), else the first cell that differs.
template <class T>
std::string first_bit_difference(const T* found, const T* expected, std::size_t count) {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  for (std::size_t c = 0; c < count; ++c) {
    if (std::bit_cast<Bits>(found[c]) != std::bit_cast<Bits>(expected[c])) {
      std::ostringstream out;
      out.precision(17);
      out << "cell " << c << ": found " << found[c] << ", expected " << expected[c];
      return out.str();
    }
  }
  return "";
}

// The matrix in float, each cell rounded to the nearest float.
inline std::vector<float> as_floats(const std::vector<double>& cells) { return {cells.begin(), cells.end()}; }

}  // namespace zolt::test
