// SPDX-License-Identifier: MIT
// zolt stats: the numbers that describe instances, as one table for people
// or as JSON for scripts.
#pragma once

#include <string>
#include <vector>

#include "zolt/instance_stats.h"

namespace zolt::tool {

struct StatsRow {
  std::string name;  // the file, or the name an instance's file has
  InstanceStats stats;
};

// One line per instance under a header, columns aligned; numbers without
// pairs are "-".
std::string stats_table(const std::vector<StatsRow>& rows);

// An array of objects, one per instance, every double in the shortest form
// that reads back as itself; numbers without pairs are null.
std::string stats_json(const std::vector<StatsRow>& rows);

}  // namespace zolt::tool
