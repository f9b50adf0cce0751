// SPDX-License-Identifier: MIT
#include "zolt/instance_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "support/instances.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

// The rows are those of the matrix drawn the plain way, bit for bit, in
// order, for sizes of one block and of several.
TEST(InstanceRows, EqualThePlainMatrix) {
  const InstanceId cases[] = {
      {WeightType::I, 1, 5u, 1},
      {WeightType::II, 2, 0u, 3},
      {WeightType::II, 180, 1000u, 4},
      {WeightType::I, 2000, 3000u, 2},  // blocks of 262 rows
  };
  for (const InstanceId& id : cases) {
    const zolt::test::Matrix m = zolt::test::plain_instance(id);
    std::vector<double> rows;
    int next_row = 0;
    zolt::stream_instance_rows(id, 2, [&](const double* data, int first, int count) {
      EXPECT_EQ(first, next_row);
      next_row += count;
      rows.insert(rows.end(), data, data + static_cast<std::size_t>(count) * id.N);
    });
    ASSERT_EQ(rows.size(), m.cells.size());
    for (std::size_t c = 0; c < rows.size(); ++c) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(rows[c]), std::bit_cast<std::uint64_t>(m.cells[c]))
          << "N " << id.N << ", cell " << c;
    }
  }
}

}  // namespace
