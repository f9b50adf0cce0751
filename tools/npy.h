// The NumPy .npy format, version 1.0, for one little-endian float64 N x N
// matrix: what numpy.load() reads, memory-mapped if asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zolt::tool {

// The header: magic, version 1.0, length, and the dictionary padded with
// blanks and a line feed so that the data starts at a multiple of 64.
std::string npy_header(int N);

// The N of a header that describes a little-endian float64 N x N C-order
// matrix, read from the start of `bytes`, and where its data starts.
struct NpyShape {
  int N;
  std::size_t data_offset;
};
std::optional<NpyShape> parse_npy_header(const std::string& bytes);

}  // namespace zolt::tool
