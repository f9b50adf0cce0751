// SPDX-License-Identifier: MIT
#include "npy.h"

#include <bit>
#include <cstdint>

namespace zolt::tool {

namespace {
// Builds the header that precedes an N x N matrix and turns its doubles into bytes; the two
// functions share no state.
constexpr char kMagic[] = "\x93NUMPY\x01\x00";
constexpr std::size_t kMagicSize = 8;
}  // namespace

std::string npy_header(int N, std::string_view descr) {
  std::string dict = "{'descr': '" + std::string(descr) + "', 'fortran_order': False, 'shape': (" +
                     std::to_string(N) + ", " + std::to_string(N) + "), }";
  const std::size_t unpadded = kMagicSize + 2 + dict.size() + 1;
  // For N = 5000 and "<f8" the dictionary has 65 characters, so unpadded is 76 and 52 blanks bring
  // the header to 128. The outer % 64 adds none when it already fits.
  dict.append((64 - unpadded % 64) % 64, ' ');
  dict += '\n';
  std::string header(kMagic, kMagicSize);
  header += static_cast<char>(dict.size() & 0xFF);
  header += static_cast<char>(dict.size() >> 8);
  return header + dict;
}

void put_little_endian(const double* values, std::size_t count, char* out) {
  for (std::size_t v = 0; v < count; ++v) {
    const auto bits = std::bit_cast<std::uint64_t>(values[v]);
    // Shifting the value, not copying its memory, puts the low byte first on any host.
    for (int b = 0; b < 8; ++b) *out++ = static_cast<char>(bits >> (8 * b));
  }
}

}  // namespace zolt::tool
