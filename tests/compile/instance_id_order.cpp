// SPDX-License-Identifier: MIT
// Compiled once for each way of writing an InstanceId (see CMakeLists.txt):
// the right order and the named fields compile, a seed and a number of points
// in each other's place do not, nor a seed that is not a std::uint32_t.
#include <zolt/instance_id.h>

#include <cstdint>

namespace {

[[maybe_unused]] const std::uint32_t seed = 10000;
[[maybe_unused]] const int points = 5000;

#if defined(ZOLT_RIGHT_ORDER)
const zolt::InstanceId id{zolt::WeightType::II, 5000, 10000u, 7};
#elif defined(ZOLT_RIGHT_ORDER_OF_VARIABLES)
const zolt::InstanceId id{zolt::WeightType::II, points, seed, 7};
#elif defined(ZOLT_NAMED_FIELDS)
const zolt::InstanceId id{.type = zolt::WeightType::II, .N = 5000, .seed = 10000u, .tt = 7};
#elif defined(ZOLT_SWAPPED)
const zolt::InstanceId id{zolt::WeightType::II, 10000u, 5000, 7};
#elif defined(ZOLT_SWAPPED_VARIABLES)
const zolt::InstanceId id{zolt::WeightType::II, seed, points, 7};
#elif defined(ZOLT_INT_SEED)
const zolt::InstanceId id{zolt::WeightType::II, 5000, 10000, 7};
#elif defined(ZOLT_WIDE_SEED)
const zolt::InstanceId id{zolt::WeightType::II, 5000, std::uint64_t{10000}, 7};
#endif

}  // namespace

int main() { return id.N == 5000 && id.seed == 10000u ? 0 : 1; }
