#include "npy.h"

#include <regex>

namespace zolt::tool {

namespace {
constexpr char kMagic[] = "\x93NUMPY\x01\x00";
constexpr std::size_t kMagicSize = 8;
}  // namespace

std::string npy_header(int N) {
  std::string dict = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(N) + ", " +
                     std::to_string(N) + "), }";
  const std::size_t unpadded = kMagicSize + 2 + dict.size() + 1;
  dict.append((64 - unpadded % 64) % 64, ' ');
  dict += '\n';
  std::string header(kMagic, kMagicSize);
  header += static_cast<char>(dict.size() & 0xFF);
  header += static_cast<char>(dict.size() >> 8);
  return header + dict;
}

std::optional<NpyShape> parse_npy_header(const std::string& bytes) {
  if (bytes.size() < kMagicSize + 2 || bytes.compare(0, kMagicSize, kMagic, kMagicSize) != 0)
    return std::nullopt;
  const std::size_t length =
      static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
  if (bytes.size() < kMagicSize + 2 + length) return std::nullopt;
  const std::string dict = bytes.substr(kMagicSize + 2, length);
  static const std::regex shape(
      R"(^\{'descr': '<f8', 'fortran_order': False, 'shape': \((\d+), (\d+)\), \} *\n$)");
  std::smatch m;
  if (!std::regex_match(dict, m, shape) || m[1] != m[2] || m[1].length() > 9) return std::nullopt;
  return NpyShape{std::stoi(m[1]), kMagicSize + 2 + length};
}

}  // namespace zolt::tool
