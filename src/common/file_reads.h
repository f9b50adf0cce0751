// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zolt::detail {

// Reads up to `size` bytes at `offset` of `fd` into `out`, as many as the
// file holds there: fewer only at its end. A failure throws SystemError
// "cannot read <name>: <reason>".
std::size_t read_fully_at(int fd, std::uint64_t offset, char* out, std::size_t size, std::string_view name);

// Where the data of a file of `size` bytes ends: at its first hole from
// `from` on, or at `size` on file systems that report no holes.
std::uint64_t data_end_of(int fd, std::uint64_t from, std::uint64_t size);

}  // namespace zolt::detail
