// SPDX-License-Identifier: MIT
#include "common/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zolt::detail {

void advise_huge_pages(const void* data, std::size_t bytes) {
  // The whole pages inside the memory, counted from its start so that no
  // address past its end is formed.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  auto* const start = static_cast<char*>(const_cast<void*>(data));
  const std::size_t off = reinterpret_cast<std::uintptr_t>(start) % page;
  const std::size_t skip = off == 0 ? 0 : page - off;
  // Advice only: a system without transparent huge pages refuses it, and
  // the memory works the same.
  if (bytes > skip && (bytes - skip) / page > 0)
    ::madvise(start + skip, (bytes - skip) / page * page, MADV_HUGEPAGE);
}

}  // namespace zolt::detail
