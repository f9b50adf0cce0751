// SPDX-License-Identifier: MIT
// Reading back the header of a .npy file that holds one little-endian
// float64 N x N matrix, written out here independently of the writer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zolt::test {

// The N of a version 1.0 header that describes a little-endian float64
// N x N C-order matrix, read from the start of `bytes`, and where its data
// starts; nothing for any other header.
struct NpyShape {
  int N;
  std::size_t data_offset;
};
std::optional<NpyShape> parse_npy_header(const std::string& bytes);

}  // namespace zolt::test
