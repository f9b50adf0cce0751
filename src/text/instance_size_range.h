// SPDX-License-Identifier: MIT
// Bounds on the size of an instance's text that take no draws: what a
// file's size alone can tell before the instance is counted.
#pragma once

#include <cstdint>

#include "zolt/instance_id.h"

namespace zolt::detail {

struct SizeRange {
  std::uint64_t least;
  std::uint64_t most;
};

// The sizes the text of an instance of id.N points and id.type's weights
// can have: every line between the shortest and the longest weight text.
// For an id that names an instance (check_instance_id).
SizeRange instance_text_size_range(const InstanceId& id);

}  // namespace zolt::detail
