// zolt verify: checks instance files that users hold against the bytes the
// generator writes.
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

// The instance a file should hold, from its name "<prefix><tt>_<N>.txt" and
// the overrides; the seed is the fixed build's for that type and N. Throws
// zolt::Error saying what is missing when it cannot be told.
InstanceId instance_of(const std::string& path, const VerifyOverrides& overrides);

// The one-line verdict on the file: "ok (1 copy)" for whole copies, else
// where it first departs from the instance. `ok` tells which.
struct Verdict {
  bool ok;
  std::string text;
};
// Throws zolt::Error when the file cannot be read.
Verdict verify_file(const std::string& path, const InstanceId& id, unsigned jobs);

}  // namespace zolt::tool
