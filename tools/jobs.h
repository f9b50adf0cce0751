// SPDX-License-Identifier: MIT
// The threads that -j allows, with one meaning in every subcommand.
#pragma once

#include <optional>

namespace zolt::tool {

// Without -j, at most this many threads: each may hold a chunk buffer of
// about 1.1 MiB, so a run stays within 64 MiB on a machine of any size.
inline constexpr unsigned kDefaultThreadCap = 32;

// The most threads a subcommand may use for `-j jobs`: `jobs`, 0 for one per
// CPU this process may use (usable_cpus()), never more than those CPUs;
// without -j (nullopt) one per CPU, at most kDefaultThreadCap. Always at
// least 1. A subcommand takes fewer where more would only wait.
unsigned thread_cap(std::optional<unsigned> jobs);

}  // namespace zolt::tool
