// SPDX-License-Identifier: MIT
#include "npy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/npy.h"

namespace {

// Little-endian float64, whatever the host's byte order: the bytes of each
// value from the least significant one.
TEST(Npy, ValuesAreLittleEndianFloat64) {
  const std::vector<double> values{1.0, -4.5, 5.807, -0.0, 9.999666666666666};
  // The length is passed because the literal is full of zero bytes: read as a C string it would
  // end at the first one. For example, 1.0 is 0x3FF0000000000000, so its bytes are six zeros, F0
  // and 3F. Comparing bytes also tells -0.0 from 0.0, which == on doubles would not.
  const std::string expected(
      "\x00\x00\x00\x00\x00\x00\xF0\x3F"
      "\x00\x00\x00\x00\x00\x00\x12\xC0"
      "\xEE\x7C\x3F\x35\x5E\x3A\x17\x40"
      "\x00\x00\x00\x00\x00\x00\x00\x80"
      "\x26\x78\x30\x4F\xD4\xFF\x23\x40",
      40);
  std::string out(expected.size(), '?');
  zolt::tool::put_little_endian(values.data(), values.size(), out.data());
  EXPECT_EQ(out, expected);
}

TEST(Npy, HeaderDescribesTheMatrixAndAlignsItsData) {
  // From one digit to the ten of the largest 32-bit int, so the padding must absorb a text of
  // varying length.
  for (const int N : {1, 30, 3000, 2147483647}) {
    const std::string header = zolt::tool::npy_header(N);
    const auto shape = zolt::test::parse_npy_header(header + std::string(8, '\0'));
    ASSERT_TRUE(shape.has_value()) << N;
    EXPECT_EQ(shape->N, N);
    EXPECT_EQ(shape->data_offset, header.size()) << N;
    EXPECT_EQ(header.size() % 64, 0u) << N;
  }
}

}  // namespace
