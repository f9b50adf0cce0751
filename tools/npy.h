// SPDX-License-Identifier: MIT
// The NumPy .npy format, version 1.0, for one little-endian float64 N x N
// matrix: what numpy.load() reads, memory-mapped if asked.
#pragma once

#include <string>

namespace zolt::tool {

// The header: magic, version 1.0, length, and the dictionary padded with
// blanks and a line feed so that the data starts at a multiple of 64.
std::string npy_header(int N);

}  // namespace zolt::tool
