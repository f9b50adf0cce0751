// What names and orders an instance: the four fixed builds, the file names,
// and the numbering of the pairs in file order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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

// The fixed build with this program name; for compile-time use, where an
// unknown name fails the build.
constexpr Build fixed_build(std::string_view program) {
  for (const Build& b : kBuilds) {
    if (b.program == program) return b;
  }
  throw "no fixed build of that name";
}

// The fixed build of this type and size, if there is one.
std::optional<Build> find_build(WeightType type, int N);

// "QORI" or "QORII".
std::string_view file_prefix(WeightType type);

// prefix, tt, "_", N, ".txt", e.g. "QORI1_3000.txt".
std::string instance_file_name(std::string_view prefix, int tt, int N);

// N(N - 1)/2.
constexpr std::uint64_t pair_count(int N) {
  return N < 2 ? 0 : static_cast<std::uint64_t>(N) * static_cast<std::uint64_t>(N - 1) / 2;
}

// Index in file order of the first pair of row i (pairs (i, j), i < j).
constexpr std::uint64_t first_pair_of_row(int N, int i) {
  const auto n = static_cast<std::uint64_t>(N);
  const auto r = static_cast<std::uint64_t>(i);
  return r * (2 * n - r - 1) / 2;
}

// Zero-based row and column of the pair with file-order index `pair`.
struct PairPosition {
  int i;
  int j;
};
PairPosition pair_position(int N, std::uint64_t pair);

// Draws consumed by one instance: two per pair.
constexpr std::uint64_t draws_per_instance(int N) { return 2 * pair_count(N); }

}  // namespace zolt
