// SPDX-License-Identifier: MIT
// The four fixed builds: which program draws which instances.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zolt/weight.h"

namespace zolt {

// Instances per run of a fixed program, numbered from 1.
inline constexpr int kInstancesPerRun = 10;

struct Build {
  std::string_view program;  // the executable's name
  WeightType type;
  std::uint32_t seed;
  int N;
};

inline constexpr std::array<Build, 4> kBuilds{{
    {"ZOLT_instance_I_3000", WeightType::I, 3000, 3000},
    {"ZOLT_instance_I_5000", WeightType::I, 5000, 5000},
    {"ZOLT_instance_II_5000", WeightType::II, 10000, 5000},
    {"ZOLT_instance_II_3000", WeightType::II, 1000, 3000},
}};

// The fixed build with this program name, if there is one.
constexpr std::optional<Build> find_build(std::string_view program) {
  for (const Build& b : kBuilds) {
    if (b.program == program) return b;
  }
  return std::nullopt;
}

// The fixed build of this type and number of points, if there is one.
constexpr std::optional<Build> find_build(WeightType type, int N) {
  for (const Build& b : kBuilds) {
    if (b.type == type && b.N == N) return b;
  }
  return std::nullopt;
}

}  // namespace zolt
