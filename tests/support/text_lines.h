// SPDX-License-Identifier: MIT
// Lines of instance texts for tests: where line n starts, and its text.
#pragma once

#include <cstddef>
#include <string>

namespace zolt::test {

// Where line n (from 1) of `text` starts.
std::size_t line_start(const std::string& text, int n);

// Line n without its CR LF.
std::string line_of(const std::string& text, int n);

// gzip and zstd data of `text`, as the gzip and zstd tools make them.
std::string gzip(const std::string& text);
std::string zstd(const std::string& text);

}  // namespace zolt::test
