// SPDX-License-Identifier: MIT
// Fresh memory for a large matrix, asked to be backed by huge pages.
#pragma once

#include <cstddef>

namespace zolt::detail {

// Advises the system to back the whole pages within [data, data + bytes)
// with huge pages where it gives them on request: first touching a fresh
// matrix is then several times cheaper. Nothing happens where it cannot.
void advise_huge_pages(const void* data, std::size_t bytes);

}  // namespace zolt::detail
