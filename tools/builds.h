// SPDX-License-Identifier: MIT
// zolt builds: the four fixed builds, with the names and exact sizes of the
// files each one writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zolt/fixed_builds.h"
#include "zolt/instance_id.h"

namespace zolt::tool {

// One fixed build and the ten files of its run.
struct BuildFiles {
  Build build;
  std::array<std::string, kInstancesPerRun> names;
  std::array<std::uint64_t, kInstancesPerRun> bytes;
};
std::vector<BuildFiles> fixed_build_files(unsigned jobs);

// A table for people: one row per build, the byte counts as their range.
std::string builds_table(const std::vector<BuildFiles>& builds);

// The same as JSON for scripts: every file with its instance number and size.
std::string builds_json(const std::vector<BuildFiles>& builds);

}  // namespace zolt::tool
