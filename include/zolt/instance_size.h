// SPDX-License-Identifier: MIT
// The exact size of an instance's text, without making the text.
#pragma once

#include <cstdint>
#include <vector>

#include "zolt/export.h"
#include "zolt/instance_id.h"

namespace zolt {

// The size in bytes of the text file of each instance, computed from the
// library's weight texts and the draws, without making the lines. Uses
// `jobs` threads (0: one per CPU this process may use). Throws zolt::Error
// for an id that names no instance.
ZOLT_API std::vector<std::uint64_t> instance_text_sizes(const std::vector<InstanceId>& ids,
                                                        unsigned jobs = 0);

}  // namespace zolt
