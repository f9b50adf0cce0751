// SPDX-License-Identifier: MIT
#include "zolt/instance_stats.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/preconditions.h"
#include "draw/instance_checks.h"
#include "stats/exact_sum.h"
#include "stats/hundredths_moments.h"
#include "stats/weight_tally.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

using detail::WeightCount;

// x[index] of the weights in increasing order, from the tally and the
// running counts of its entries (ends[e]: the weights up to entry e).
double order_statistic(const std::vector<WeightCount>& tally, const std::vector<std::uint64_t>& ends,
                       std::uint64_t index) {
  // The first entry whose running count exceeds `index` holds that weight. With counts 2 and 3,
  // `ends` is {2, 5}: index 1 finds the first entry, index 2 the second. `index` must stay below
  // the last running count, or the lookup runs past the tally.
  const auto at = std::upper_bound(ends.begin(), ends.end(), index);
  return tally[static_cast<std::size_t>(at - ends.begin())].value;
}

void put_quantiles(const std::vector<WeightCount>& tally, std::uint64_t pairs, InstanceStats& s) {
  std::vector<std::uint64_t> ends;
  ends.reserve(tally.size());
  std::uint64_t seen = 0;
  for (const WeightCount& w : tally) ends.push_back(seen += w.count);
  for (std::size_t q = 0; q < kStatsQuantiles.size(); ++q) {
    // The quantile interpolates between the two weights around the fractional rank h. For weights
    // 1, 1, 3, 3 and a quantile of 0.5, h is 1.5, so x = 1, next = 3 and the result is 2. `pairs -
    // 1` is unsigned, so `pairs` must be at least 1.
    const double h = static_cast<double>(pairs - 1) * kStatsQuantiles[q];
    const double below = std::floor(h);
    const auto lo = static_cast<std::uint64_t>(below);
    const double x = order_statistic(tally, ends, lo);
    // At the last rank there is no next weight; x stands in for it.
    const double next = lo + 1 < pairs ? order_statistic(tally, ends, lo + 1) : x;
    s.quantiles[q] = x + (h - below) * (next - x);
  }
}

InstanceStats stats_of(int N, const detail::WeightTally& weights) {
  InstanceStats s;
  s.points = N;
  s.pairs = pair_count(N);
  // Without pairs the tally is empty: the divisions by n and the front() and back() below need at
  // least one weight.
  if (s.pairs == 0) return s;
  const std::vector<WeightCount> tally = weights.sorted();
  std::uint64_t negative = 0;
  std::uint64_t zero = 0;
  for (const WeightCount& w : tally) {
    if (w.value < 0) negative += w.count;
    if (w.value == 0) zero += w.count;
  }
  const auto n = static_cast<double>(s.pairs);
  // The integer route is tried first; a nullopt, from a weight that is not whole hundredths or
  // from moments that grow too large, leads to the other branch.
  if (const auto exact =
          weights.hundredths_only() ? detail::hundredths_moments(weights, s.pairs) : std::nullopt) {
    s.sum = exact->sum;
    s.mean = exact->mean;
    s.standard_deviation = exact->standard_deviation;
  } else {
    // Other doubles (a matrix of stored weights): their own exact sum.
    detail::ExactSum sum;
    for (const WeightCount& w : tally) sum.add_product(static_cast<double>(w.count), w.value);
    s.sum = sum.result();
    s.mean = s.sum / n;
    detail::ExactSum squares;
    for (const WeightCount& w : tally) {
      const double d = w.value - s.mean;
      squares.add_product(static_cast<double>(w.count), d * d);
    }
    s.standard_deviation = std::sqrt(squares.result() / n);
  }
  s.min = tally.front().value;
  s.max = tally.back().value;
  s.negative_share = static_cast<double>(negative) / n;
  s.zero_share = static_cast<double>(zero) / n;
  put_quantiles(tally, s.pairs, s);
  return s;
}

}  // namespace

InstanceStats instance_stats(const InstanceId& id) {
  detail::check_instance_id(id);
  detail::WeightTally tally;
  for_each_pair(id, [&](int, int, double w) { tally.add(w); });
  return stats_of(id.N, tally);
}

InstanceStats instance_stats(const InstanceMatrix& matrix) {
  detail::check_matrix_size("instance_stats", matrix.N, matrix.weights.size());
  detail::WeightTally tally;
  for (int i = 0; i < matrix.N; ++i) {
    const double* row = matrix.row(i);
    // Only the part above the diagonal is read, so each unordered pair counts once.
    for (int j = i + 1; j < matrix.N; ++j) tally.add(row[j]);
  }
  return stats_of(matrix.N, tally);
}

InstanceStats instance_stats(const InstanceSource& source, const ReadOptions& options) {
  // The numbers describe the file only when every copy it holds is the same.
  ReadOptions same = options;
  same.same_copies = true;
  InstanceMatrix m;
  read_instance(source, m, same);
  InstanceStats s = instance_stats(m);
  // stats_of knows nothing of copies, so the count is carried over from the matrix that was read.
  s.copies = m.copies;
  return s;
}

}  // namespace zolt
