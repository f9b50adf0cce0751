// SPDX-License-Identifier: MIT
#include "zolt/instance_fill.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "support/instances.h"
#include "support/temp_dir.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

// The filled matrix is the plain one bit for bit, on one thread and on
// several, and written out it gives the instance's file.
TEST(InstanceFill, FilledMatrixIsThePlainMatrix) {
  const InstanceId id{WeightType::II, 400, 10000u, 3};
  const zolt::test::Matrix plain = zolt::test::plain_instance(id);
  for (const unsigned workers : {1u, 3u, 0u}) {
    zolt::test::Matrix filled(id.N, 1234.5);
    zolt::fill_instance(id, filled.cells.data(), workers);
    for (std::size_t c = 0; c < filled.cells.size(); ++c) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(filled.cells[c]), std::bit_cast<std::uint64_t>(plain.cells[c]))
          << "cell " << c << ", " << workers << " workers";
    }
    EXPECT_EQ(zolt::test::first_difference(zolt::test::written_text(filled), zolt::test::streamed_text(id)),
              "");
  }
}

}  // namespace
