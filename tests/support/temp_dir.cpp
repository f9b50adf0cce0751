// SPDX-License-Identifier: MIT
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zolt::test {

// Gives a test a folder of its own and small helpers to fill, list and compare files. A TempDir
// makes its folder under the system's temporary folder when constructed and removes it with
// everything in it when destroyed, so paths into it are good only while the object lives. The file
// helpers are free functions that work on any path and keep no state.
TempDir::TempDir() {
  // create_directory() makes a folder only where none was: a name that
  // another test took is tried again with other letters (mkdtemp's way,
  // which Windows lacks).
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "zolt-test-";
    // The string has 36 characters, so the index runs from 0 to 35 and never reaches its closing
    // null.
    for (int i = 0; i < 8; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
    // False means that the name exists already, and the loop draws another; other failures throw
    // at once.
    if (std::filesystem::create_directory(base / name)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot make a test folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form does not throw on a file system error, which in a destructor would end the
  // test program.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order; sorting lets a test compare the result with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as "", the same as an empty one. Binary mode keeps line ends
// as they are.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the
  // content can be read back on return. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << content;
}

std::string first_difference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  // Stops at the end of the shorter text, so when one is the beginning of the other, the
  // difference lies at the shorter one's length.
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(a - actual.begin());
  // Lines count from 1: for "a\nb" against "a\nc" the texts part at offset 2, one newline lies
  // before it, and the line is 2.
  const std::size_t line = static_cast<std::size_t>(std::count(actual.begin(), a, '\n')) + 1;
  const std::size_t start =
      actual.rfind('\n', at == 0 ? 0 : at - 1) == std::string::npos ? 0 : actual.rfind('\n', at - 1) + 1;
  auto line_at = [start](const std::string& text) {
    return text.substr(start, text.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + ": actual '" + line_at(actual) + "', expected '" +
         line_at(expected) + "' (sizes " + std::to_string(actual.size()) + " and " +
         std::to_string(expected.size()) + ")";
}

}  // namespace zolt::test
