// SPDX-License-Identifier: MIT
// --long[=N] and --memory=SIZE as zstd's command takes them when it
// decompresses: the largest window a zstd frame may ask for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zolt::tool {

// 2^N for --long=N, N from 10 to 31 (27 when the option has no value, as
// zstd's default), or nothing.
std::optional<std::uint64_t> parse_zstd_long(const std::string& text);

// The bytes of --memory=SIZE: decimal digits and one of zstd's suffixes, K,
// KB or KiB (1024) or M, MB or MiB (1024 * 1024), at most 2 GiB; or nothing.
std::optional<std::uint64_t> parse_zstd_memory(const std::string& text);

}  // namespace zolt::tool
