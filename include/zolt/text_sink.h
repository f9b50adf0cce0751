// SPDX-License-Identifier: MIT
// Where instance text goes: a callback that takes it chunk by chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zolt {

// Receives the text of an instance in file order, one call at a time:
// `size` bytes holding the lines of `pairs` pairs, the first of which has
// file-order index `first_pair`. Returns false to stop: no further chunk is
// made or handed over. An exception from it stops the run the same way and
// reaches the caller.
using TextSink =
    std::function<bool(const char* data, std::size_t size, std::uint64_t first_pair, std::uint64_t pairs)>;

}  // namespace zolt
