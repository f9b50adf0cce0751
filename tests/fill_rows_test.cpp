// SPDX-License-Identifier: MIT
#include "draw/fill_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "draw/weight_values.h"
#include "support/instances.h"

namespace {

using zolt::Weights;

// Any block of rows on its own, the first, a middle one and the last, is
// that block of the matrix drawn the plain way, bit for bit, in the stored
// values and in the file values alike.
TEST(FillRows, AnyBlockEqualsThePlainMatrix) {
  const zolt::InstanceId id{zolt::WeightType::II, 257, 3000u, 2};
  const std::pair<int, int> blocks[] = {{0, 1}, {0, 257}, {90, 7}, {250, 7}, {256, 1}};
  for (const Weights weights : {Weights::stored, Weights::file}) {
    const zolt::test::Matrix m =
        weights == Weights::stored ? zolt::test::plain_instance(id) : zolt::test::plain_file_values(id);
    const double* magnitudes = zolt::detail::magnitude_table<double>("test", id.type, weights);
    for (const auto& [first, rows] : blocks) {
      std::vector<double> block(static_cast<std::size_t>(rows) * id.N, 1234.5);
      zolt::detail::fill_rows(id, magnitudes, first, rows, block.data());
      for (std::size_t c = 0; c < block.size(); ++c) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(block[c]),
                  std::bit_cast<std::uint64_t>(m.cells[static_cast<std::size_t>(first) * id.N + c]))
            << "rows " << first << " + " << rows << ", cell " << c << ", weights "
            << static_cast<int>(weights);
      }
    }
  }
}

}  // namespace
