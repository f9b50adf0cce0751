// Reading instance files back into memory, safely, whatever the bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolt {

// An instance as a file gives it: N points and the symmetric N x N matrix.
struct InstanceMatrix {
  int N = 0;
  std::vector<double> weights;  // row-major, [i * N + j]; 0.0 on the diagonal

  double operator()(int i, int j) const {
    return weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(N) + static_cast<std::size_t>(j)];
  }
};

// Longest line accepted, line end included.
inline constexpr std::size_t kMaxLineLength = 64;

// Reads an instance file in the project's format, CR LF or LF line ends, and
// takes N from its first row. Each weight becomes the double nearest to its
// two-decimal text (the file keeps only two decimals). Anything else is
// rejected with zolt::Error "<path>: line L: <what was expected>" (a pair
// missing, out of order or repeated, a point out of range, a weight that is
// not a two-decimal number, a line too long, an empty or cut-off file). The
// memory taken is bounded by the file's size.
InstanceMatrix read_instance_file(const std::string& path);

// The same for text in memory; `name` stands for the path in messages.
InstanceMatrix read_instance_text(std::string_view text, std::string_view name = "instance");

}  // namespace zolt
