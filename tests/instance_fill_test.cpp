// SPDX-License-Identifier: MIT
#include "zolt/instance_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/instances.h"
#include "support/temp_dir.h"

namespace {

using zolt::InstanceId;
using zolt::Weights;
using zolt::WeightType;

// The filled matrix is the plain one bit for bit, on one thread and on
// several: by default each weight the value of its text, with
// Weights::stored the double behind it; float32 alike. Written out, either
// gives the instance's file.
TEST(InstanceFill, FilledMatrixIsThePlainMatrix) {
  const InstanceId id{WeightType::II, 400, 10000u, 3};
  const zolt::test::Matrix stored = zolt::test::plain_instance(id);
  const zolt::test::Matrix file = zolt::test::plain_file_values(id);
  const std::vector<float> file_f32 = zolt::test::plain_file_values_f32(id);
  const std::vector<float> stored_f32 = zolt::test::as_floats(stored.cells);
  const std::size_t cells = stored.cells.size();
  for (const unsigned jobs : {1u, 3u, 0u}) {
    zolt::test::Matrix by_default(id.N, 1234.5);
    zolt::test::Matrix behind(id.N, 1234.5);
    std::vector<float> f_default(cells, 1234.5f);
    std::vector<float> f_behind(cells, 1234.5f);
    zolt::fill_instance(id, by_default.cells.data(), jobs);
    zolt::fill_instance(id, behind.cells.data(), jobs, Weights::stored);
    zolt::fill_instance(id, f_default.data(), jobs);
    zolt::fill_instance(id, f_behind.data(), jobs, Weights::stored);
    EXPECT_EQ(zolt::test::first_bit_difference(by_default.cells.data(), file.cells.data(), cells), "")
        << jobs;
    EXPECT_EQ(zolt::test::first_bit_difference(behind.cells.data(), stored.cells.data(), cells), "") << jobs;
    EXPECT_EQ(zolt::test::first_bit_difference(f_default.data(), file_f32.data(), cells), "") << jobs;
    EXPECT_EQ(zolt::test::first_bit_difference(f_behind.data(), stored_f32.data(), cells), "") << jobs;
    for (const zolt::test::Matrix* m : {&by_default, &behind}) {
      EXPECT_EQ(zolt::test::first_difference(zolt::test::written_text(*m), zolt::test::streamed_text(id)),
                "");
    }
  }
}

}  // namespace
