// SPDX-License-Identifier: MIT
// ZOLT's names are UTF-8 everywhere; std::filesystem and the file streams
// take a narrow name in Windows' code page, which cannot name every file, so
// names go to them as paths made from UTF-8, and come back so.
#pragma once

#include <filesystem>
#include <string>

namespace zolt::detail {

inline std::filesystem::path utf8_path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace zolt::detail
