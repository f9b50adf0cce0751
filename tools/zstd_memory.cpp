// SPDX-License-Identifier: MIT
#include "zstd_memory.h"

#include <string_view>

#include "decimal.h"

namespace zolt::tool {

namespace {

// zstd's largest window on a 64-bit system.
constexpr int kLongestLog = 31;

}  // namespace

std::optional<std::uint64_t> parse_zstd_long(const std::string& text) {
  // The bounds keep the shift below within 64 bits: 10 gives 1024 bytes, 31 gives 2 GiB.
  const DecimalCheck log = check_decimal(text, 10, kLongestLog);
  if (!log.ok) return std::nullopt;
  return std::uint64_t{1} << std::stoi(log.text);
}

std::optional<std::uint64_t> parse_zstd_memory(const std::string& text) {
  const std::string_view all(text);
  const std::size_t digits = all.find_first_not_of("0123456789");
  // Without a suffix digits is npos, and the substr further down then takes the whole text.
  const std::string_view suffix = digits == std::string_view::npos ? "" : all.substr(digits);
  int shift = 0;
  if (suffix == "K" || suffix == "KB" || suffix == "KiB") {
    shift = 10;
  } else if (suffix == "M" || suffix == "MB" || suffix == "MiB") {
    shift = 20;
  } else if (!suffix.empty()) {
    return std::nullopt;
  }
  const std::uint64_t most = std::uint64_t{1} << kLongestLog;
  // The limit is scaled down before the shift, so the result cannot exceed 2 GiB. With M the
  // number may be at most 2048; "64M" gives 67108864.
  const DecimalCheck n = check_decimal(all.substr(0, digits), 1, most >> shift);
  if (!n.ok) return std::nullopt;
  return std::stoull(n.text) << shift;
}

}  // namespace zolt::tool
