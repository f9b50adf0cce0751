// SPDX-License-Identifier: MIT
// zolt verify: which instance a file the user names should hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/wait_notice.h"
#include "part_option.h"
#include "zolt/instance_id.h"
#include "zolt/instance_reader.h"
#include "zolt/verify_file.h"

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

// What a file should hold: an instance, or, for a name that ends in
// ".part-K-of-M" (QORI1_300-s7.txt.part-2-of-3), part K of M of the
// instance the name before it tells.
struct Expected {
  InstanceId id;
  std::optional<Part> part;
  std::string whole;  // the file the parts join into, for a part
};
Expected expected_of(const std::string& path, const VerifyOverrides& overrides);

// The verdict on `source` against what it should hold; a part's says which
// part it is ("ok (part 2 of 3, lines 14951 to 29900 of the instance)").
VerifyResult verify_expected(const InstanceSource& source, const Expected& expected, unsigned jobs,
                             const WaitNotice& on_wait);

// The verdicts on a set of parts, beyond each part's own: among the parts
// in `named` (in the order they were given), those of one instance and
// one M must be each part once, in order, none missing. One line per fault,
// "QORI1_300-s7.txt: part 2 of 3 is missing"; none when all is well.
std::vector<std::string> part_set_faults(const std::vector<Expected>& named);

}  // namespace zolt::tool
