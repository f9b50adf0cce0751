// SPDX-License-Identifier: MIT
// The NumPy .npy format, version 1.0, for one little-endian float64 N x N
// matrix: what numpy.load() reads, memory-mapped if asked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolt::tool {

// The header: magic, version 1.0, length, and the dictionary padded with
// blanks and a line feed so that the data starts at a multiple of 64.
// `descr` is NumPy's type: "<f8" (little-endian float64) or "<i2" (int16).
std::string npy_header(int N, std::string_view descr = "<f8");

// The `count` doubles at `values` as little-endian float64 at `out`
// (8 * count bytes), on a host of either byte order.
void put_little_endian(const double* values, std::size_t count, char* out);

}  // namespace zolt::tool
