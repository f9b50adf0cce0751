// SPDX-License-Identifier: MIT
// How many threads a run can keep busy.
#pragma once

#include "zolt/export.h"

namespace zolt {

// The number of CPUs this process may run on (its affinity mask, which
// taskset and container limits set), at least 1: what `workers` = 0 means
// for the functions that make text on all of them.
ZOLT_API unsigned usable_cpus();

}  // namespace zolt
