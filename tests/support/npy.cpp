// SPDX-License-Identifier: MIT
#include "support/npy.h"

#include <charconv>
#include <string_view>

namespace zolt::test {

namespace {
// Matches the start of a byte string against one exact header layout and returns the matrix size
// and the data offset, or nothing at the first mismatch. Eight bytes of magic and version come
// first, then the dictionary's length in two bytes, low byte first, then the dictionary.
constexpr char kMagic[] = "\x93NUMPY\x01\x00";
constexpr std::size_t kMagicSize = 8;
}  // namespace

std::optional<NpyShape> parse_npy_header(const std::string& bytes) {
  if (bytes.size() < kMagicSize + 2 || bytes.compare(0, kMagicSize, kMagic, kMagicSize) != 0)
    return std::nullopt;
  const std::size_t length =
      static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
  if (bytes.size() < kMagicSize + 2 + length) return std::nullopt;
  const std::string dict = bytes.substr(kMagicSize + 2, length);
  // Exactly the dictionary of such a matrix, padded with blanks.
  const std::string head = "{'descr': '<f8', 'fortran_order': False, 'shape': (";
  if (dict.compare(0, head.size(), head) != 0) return std::nullopt;
  int rows = 0;
  int columns = 0;
  const char* p = dict.data() + head.size();
  const char* end = dict.data() + dict.size();
  auto r = std::from_chars(p, end, rows);
  if (r.ec != std::errc() || std::string_view(r.ptr, end).substr(0, 2) != ", ") return std::nullopt;
  auto c = std::from_chars(r.ptr + 2, end, columns);
  // from_chars accepts a minus sign, so negative sizes are refused here; 0 x 0 passes.
  if (c.ec != std::errc() || rows != columns || rows < 0) return std::nullopt;
  std::string_view rest(c.ptr, static_cast<std::size_t>(end - c.ptr));
  // The prefix test comes first, so back() never sees an empty view. A final newline after "), }"
  // means at least five characters, which keeps size() - 5 below from wrapping.
  if (rest.substr(0, 4) != "), }" || rest.back() != '\n') return std::nullopt;
  if (rest.substr(4, rest.size() - 5).find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  return NpyShape{rows, kMagicSize + 2 + length};
}

}  // namespace zolt::test
