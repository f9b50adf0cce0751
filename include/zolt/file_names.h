// SPDX-License-Identifier: MIT
// The names of instance files: "<prefix><tt>_<N>.txt" for the fixed builds'
// instances, "<prefix><tt>_<N>-s<seed>.txt" for any other seed, made and
// read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/weight.h"

namespace zolt {

// The fixed programs' prefix for this weight type: "QORI" or "QORII".
ZOLT_API std::string_view file_prefix(WeightType type);

// prefix, tt, "_", N, extension, e.g. "QORI1_3000.txt": a name that
// carries no seed, as the fixed builds' files have.
ZOLT_API std::string instance_file_name(std::string_view prefix, int tt, int N,
                                        std::string_view extension = ".txt");

// The name of instance `id`'s file: as above, with "-s" and the seed after
// N unless type, N and seed are those of a fixed build, so that the seed
// of every other file shows and two seeds never share a name:
// "QORI1_3000.txt" (seed 3000, the fixed build's), "QORI1_3000-s7.txt".
ZOLT_API std::string instance_file_name(std::string_view prefix, const InstanceId& id,
                                        std::string_view extension = ".txt");

// What a text file's name says about its instance.
struct InstanceFileName {
  std::string prefix;
  int tt;
  int N;
  // From "-s<seed>"; none in the names of the fixed builds' files.
  std::optional<std::uint32_t> seed;
};

// Reads back a name made by instance_file_name() with ".txt" (no folder
// part), with or without a seed. Without `prefix`, the prefix ends where the trailing digits of tt
// begin; a given prefix, which may itself end in digits, must begin the
// name. Nothing when the name has no such shape.
ZOLT_API std::optional<InstanceFileName> parse_instance_file_name(
    std::string_view name, std::optional<std::string_view> prefix = {});

// The file name in `path`: without its folder, and without the ".gz" or
// ".zst" that a compressed copy adds, as parse_instance_file_name takes it.
ZOLT_API std::string_view instance_file_base_name(std::string_view path);

}  // namespace zolt
