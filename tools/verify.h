// SPDX-License-Identifier: MIT
// zolt verify: which instance a file the user names should hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zolt/instance_id.h"

namespace zolt::tool {

// What the file name says, each part overridable.
struct VerifyOverrides {
  std::optional<WeightType> type;
  std::optional<int> N;
  std::optional<int> tt;
  std::optional<std::uint32_t> seed;
  std::optional<std::string> prefix;
};

// The instance a file should hold, from its name "<prefix><tt>_<N>.txt" or
// "<prefix><tt>_<N>-s<seed>.txt" (also with ".gz" or ".zst" after it) and
// the overrides; a name without a seed has the fixed build's for that type
// and N. Throws zolt::Error saying what is
// missing when it cannot be told (always for "-", standard input, unless
// the overrides tell everything).
InstanceId instance_of(const std::string& path, const VerifyOverrides& overrides);

}  // namespace zolt::tool
