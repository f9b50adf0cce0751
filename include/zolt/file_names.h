// SPDX-License-Identifier: MIT
// The names of instance files: "<prefix><tt>_<N>.txt", made and read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zolt/export.h"
#include "zolt/weight.h"

namespace zolt {

// The fixed programs' prefix for this weight type: "QORI" or "QORII".
ZOLT_API std::string_view file_prefix(WeightType type);

// prefix, tt, "_", N, extension, e.g. "QORI1_3000.txt".
ZOLT_API std::string instance_file_name(std::string_view prefix, int tt, int N,
                                        std::string_view extension = ".txt");

// What a text file's name says about its instance.
struct InstanceFileName {
  std::string prefix;
  int tt;
  int N;
};

// Reads back a name made by instance_file_name() with ".txt" (no folder
// part). Without `prefix`, the prefix ends where the trailing digits of tt
// begin; a given prefix, which may itself end in digits, must begin the
// name. Nothing when the name has no such shape.
ZOLT_API std::optional<InstanceFileName> parse_instance_file_name(
    std::string_view name, std::optional<std::string_view> prefix = {});

// The file name in `path`: without its folder, and without the ".gz" or
// ".zst" that a compressed copy adds, as parse_instance_file_name takes it.
ZOLT_API std::string_view instance_file_base_name(std::string_view path);

}  // namespace zolt
