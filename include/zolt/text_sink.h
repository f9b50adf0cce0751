// SPDX-License-Identifier: MIT
// Where instance text goes: callbacks that take it chunk by chunk, in file
// order or each chunk at its place.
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

// Receives the text of one of several instances out of order, from several
// threads at once: `size` bytes, holding the lines of `pairs` pairs, that
// belong `offset` bytes into the text of instance number `text` (its index
// among those being made). An exception from it stops the run and reaches
// the caller.
using PlacedTextSink = std::function<void(std::size_t text, std::uint64_t offset, const char* data,
                                          std::size_t size, std::uint64_t pairs)>;

}  // namespace zolt
