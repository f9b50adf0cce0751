// SPDX-License-Identifier: MIT
#include "part_option.h"

#include <climits>

#include "decimal.h"

namespace zolt::tool {

// Reads and writes the K/M notation of a part, alone or inside a file name. parse_part_file_name()
// rebuilds "K/M" from the name and hands it to parse_part(), so one range check serves both.
// part_file_name() builds such a name.
std::optional<Part> parse_part(const std::string& text) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  // M comes first because it is the upper limit for K; INT_MAX keeps both within std::stoi's
  // range.
  const DecimalCheck m = check_decimal(std::string_view(text).substr(slash + 1), 1, INT_MAX);
  if (!m.ok) return std::nullopt;
  const DecimalCheck k = check_decimal(std::string_view(text).substr(0, slash), 1, std::stoull(m.text));
  if (!k.ok) return std::nullopt;
  return Part{std::stoi(k.text), std::stoi(m.text)};
}

std::optional<PartFileName> parse_part_file_name(std::string_view path) {
  constexpr std::string_view kMark = ".part-";
  constexpr std::string_view kOf = "-of-";
  // The last mark counts: "a.part-1-of-2.part-3-of-4" is part 3 of 4 of "a.part-1-of-2".
  const auto mark = path.rfind(kMark);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view numbers = path.substr(mark + kMark.size());
  const auto of = numbers.find(kOf);
  if (of == std::string_view::npos || numbers.substr(0, of).find('/') != std::string_view::npos)
    return std::nullopt;
  const auto part =
      parse_part(std::string(numbers.substr(0, of)) + "/" + std::string(numbers.substr(of + kOf.size())));
  if (!part) return std::nullopt;
  return PartFileName{path.substr(0, mark), *part};
}

std::string part_file_name(const std::string& name, Part part) {
  const std::string m = std::to_string(part.m);
  std::string k = std::to_string(part.k);
  // Needs k <= m, or the unsigned difference could wrap; 7 of 64 gets one zero.
  k.insert(0, m.size() - k.size(), '0');
  return name + ".part-" + k + "-of-" + m;
}

}  // namespace zolt::tool
