// SPDX-License-Identifier: MIT
#include "jobs.h"

#include <algorithm>

#include "zolt/cpus.h"

namespace zolt::tool {

// Fits the -j value to the usable CPUs: -j 8 on 4 CPUs gives 4 threads.
unsigned thread_cap(std::optional<unsigned> jobs) {
  const unsigned cpus = usable_cpus();
  if (!jobs) return std::min(cpus, kDefaultThreadCap);
  return *jobs == 0 ? cpus : std::min(*jobs, cpus);
}

}  // namespace zolt::tool
