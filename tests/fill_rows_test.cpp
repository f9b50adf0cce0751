// SPDX-License-Identifier: MIT
#include "draw/fill_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "support/instances.h"

namespace {

// Any block of rows on its own, the first, a middle one and the last, is
// that block of the matrix drawn the plain way, bit for bit.
TEST(FillRows, AnyBlockEqualsThePlainMatrix) {
  const zolt::InstanceId id{zolt::WeightType::II, 257, 3000u, 2};
  const zolt::test::Matrix m = zolt::test::plain_instance(id);
  const std::pair<int, int> blocks[] = {{0, 1}, {0, 257}, {90, 7}, {250, 7}, {256, 1}};
  for (const auto& [first, rows] : blocks) {
    std::vector<double> block(static_cast<std::size_t>(rows) * id.N, 1234.5);
    zolt::detail::fill_rows(id, first, rows, block.data());
    for (std::size_t c = 0; c < block.size(); ++c) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(block[c]),
                std::bit_cast<std::uint64_t>(m.cells[static_cast<std::size_t>(first) * id.N + c]))
          << "rows " << first << " + " << rows << ", cell " << c;
    }
  }
}

}  // namespace
