// SPDX-License-Identifier: MIT
#include "zolt/instance_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/instances.h"

namespace {

using zolt::InstanceId;
using zolt::Weights;
using zolt::WeightType;

std::vector<double> streamed_rows(const InstanceId& id, Weights weights) {
  std::vector<double> rows;
  int next_row = 0;
  zolt::stream_instance_rows(
      id, 2,
      [&](const double* data, int first, int count) {
        EXPECT_EQ(first, next_row);
        next_row += count;
        rows.insert(rows.end(), data, data + static_cast<std::size_t>(count) * id.N);
      },
      weights);
  return rows;
}

// The rows are those of the matrix drawn the plain way, bit for bit, in
// order, for sizes of one block and of several: the file values by
// default, the stored values when asked.
TEST(InstanceRows, EqualThePlainMatrix) {
  const InstanceId cases[] = {
      {WeightType::I, 1, 5u, 1},
      {WeightType::II, 2, 0u, 3},
      {WeightType::II, 180, 1000u, 4},
      {WeightType::I, 2000, 3000u, 2},  // blocks of 262 rows
  };
  for (const InstanceId& id : cases) {
    for (const Weights weights : {Weights::file, Weights::stored}) {
      const zolt::test::Matrix m =
          weights == Weights::file ? zolt::test::plain_file_values(id) : zolt::test::plain_instance(id);
      const std::vector<double> rows = streamed_rows(id, weights);
      ASSERT_EQ(rows.size(), m.cells.size());
      EXPECT_EQ(zolt::test::first_bit_difference(rows.data(), m.cells.data(), rows.size()), "")
          << "N " << id.N << ", weights " << static_cast<int>(weights);
    }
  }
}

}  // namespace
