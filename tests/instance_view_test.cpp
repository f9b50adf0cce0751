// SPDX-License-Identifier: MIT
#include "zolt/instance_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/error_message.h"
#include "zolt/make_instance.h"

namespace {

// A view of a matrix sees its weights where they are, row by row, without
// a copy; one of any buffer does the same.
TEST(InstanceView, SeesTheMatrixInPlace) {
  const zolt::InstanceMatrix m = zolt::make_instance({zolt::WeightType::II, 40, 9u, 2});
  const zolt::InstanceView v = m;
  ASSERT_EQ(v.N(), 40);
  EXPECT_EQ(v.data(), m.data());
  EXPECT_EQ(v.size(), m.weights.size());
  for (int i = 0; i < 40; ++i) {
    const std::span<const double> row = v.row_span(i);
    ASSERT_EQ(row.size(), 40u);
    EXPECT_EQ(row.data(), m.row(i));
    for (int j = 0; j < 40; ++j) ASSERT_EQ(v(i, j), m(i, j));
  }
  const std::vector<float> cells{0, 1.5f, 1.5f, 0};
  const zolt::InstanceViewF32 f(cells.data(), 2);
  EXPECT_EQ(f(1, 0), 1.5f);
  EXPECT_EQ(zolt::InstanceView().size(), 0u);
}

TEST(InstanceView, RefusesWhatIsNoMatrix) {
  zolt::InstanceMatrix torn;
  torn.N = 3;
  torn.weights.resize(8);
  EXPECT_EQ(zolt::test::error_message([&] { zolt::InstanceView{torn}; }),
            "instance view: the matrix holds 8 weights, not N * N for N = 3");
  EXPECT_EQ(zolt::test::error_message([] { zolt::InstanceView(nullptr, -2); }),
            "instance view: N = -2 points");
  EXPECT_EQ(zolt::test::error_message([] { zolt::InstanceView(nullptr, 3); }),
            "instance view: the weights of 3 points are null");
}

}  // namespace
