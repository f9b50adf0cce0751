// SPDX-License-Identifier: MIT
// The sum, mean and spread of weights that are whole numbers of hundredths,
// from their exact integer moments, so that no rounding error of the
// binary doubles of the weights reaches them.
#pragma once

#include <cstdint>
#include <optional>

#include "stats/weight_tally.h"

namespace zolt::detail {

struct HundredthsMoments {
  double sum = 0;                 // the exact sum in hundredths / 100, rounded once
  double mean = 0;                // the exact sum / pairs, rounded once
  double standard_deviation = 0;  // over all pairs: the root of the exact second central moment
};

// Of a tally of `pairs` weights (at least 1) that holds hundredths only;
// nullopt when the moments outgrow 64 bits (more than about 10^11 pairs).
std::optional<HundredthsMoments> hundredths_moments(const WeightTally& tally, std::uint64_t pairs);

}  // namespace zolt::detail
