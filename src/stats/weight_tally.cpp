// SPDX-License-Identifier: MIT
#include "stats/weight_tally.h"

#include <cmath>

#include "zolt/error.h"

namespace zolt::detail {

// Counts the weights that are not two-decimal values below 100 in an ordered map, and merges them
// with the table of hundredths into one increasing list.
void WeightTally::add_other(double w) {
  if (std::isnan(w)) throw Error("a weight is NaN, which has no place among the others");
  ++others_[w == 0 ? 0.0 : w];
}

std::vector<WeightCount> WeightTally::sorted() const {
  std::vector<WeightCount> out;
  auto other = others_.begin();
  for (long c = -kMaxCents; c <= kMaxCents; ++c) {
    const std::uint64_t n = by_cents_[static_cast<std::size_t>(c + kMaxCents)];
    if (n == 0) continue;
    const double value = static_cast<double>(c) / 100;
    // A merge of two increasing sequences: 0.125 from the map goes out after 0.12 and before 0.13.
    for (; other != others_.end() && other->first < value; ++other)
      out.push_back({other->first, other->second});
    out.push_back({value, n});
  }
  for (; other != others_.end(); ++other) out.push_back({other->first, other->second});
  return out;
}

}  // namespace zolt::detail
