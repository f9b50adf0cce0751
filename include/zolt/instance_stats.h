// SPDX-License-Identifier: MIT
// The numbers that describe an instance in a paper's table: size, sum,
// mean, spread, extremes, shares of negative and zero weights, quantiles,
// all of the file values (each weight the double nearest to its text).
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/instance_matrix.h"
#include "zolt/instance_reader.h"

namespace zolt {

// The probabilities of InstanceStats::quantiles.
inline constexpr std::array<double, 5> kStatsQuantiles{0.05, 0.25, 0.5, 0.75, 0.95};

// Of the weights of the pairs i < j. Without pairs (N < 2) every number but
// points, pairs and sum is NaN. The weights of a file are whole hundredths,
// and sum, mean and standard deviation come from their exact integer
// moments: the sum is the double nearest to the exact sum of the texts
// (8329.8 for instance 1 of ZOLT_instance_I_3000, where the sum of the
// doubles is 8329.800000000001), the mean the double nearest to that exact
// sum over the pairs, the standard deviation the root of the exact moment
// within two units in the last place. A matrix holding other doubles gets
// the exact sum of its doubles, rounded once.
struct InstanceStats {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  int points = 0;
  std::uint64_t pairs = 0;
  // The whole copies of the instance that a file read holds, each the same
  // (the numbers are of every one); 1 for an instance drawn.
  int copies = 1;
  double sum = 0;                     // the exact sum, rounded once
  double mean = kNone;                // the exact sum / pairs, rounded once
  double standard_deviation = kNone;  // over all pairs (divided by pairs, not pairs - 1)
  double min = kNone;
  double max = kNone;
  double negative_share = kNone;  // of weights below zero (-0.00 is zero)
  double zero_share = kNone;
  // At kStatsQuantiles, as numpy.quantile() computes them by default: from
  // the weights in increasing order x[0] ... x[pairs - 1], at h = (pairs -
  // 1) p the value x[floor(h)] + (h - floor(h)) (x[floor(h) + 1] -
  // x[floor(h)]).
  std::array<double, kStatsQuantiles.size()> quantiles{kNone, kNone, kNone, kNone, kNone};
};

// Of the instance, drawn on the calling thread with no matrix, in the
// values its file holds. Throws zolt::Error for an id that names no
// instance.
ZOLT_API InstanceStats instance_stats(const InstanceId& id);

// Of the upper triangle of a matrix, such as read_instance() gives. Throws
// zolt::Error for a NaN weight and for a matrix that does not hold N * N
// weights.
ZOLT_API InstanceStats instance_stats(const InstanceMatrix& matrix);

// Of the instance a file or stream holds, read as read_instance() reads it
// with ReadOptions::same_copies: every copy must be the first again, so
// that the numbers are of the whole file; throws as it does.
ZOLT_API InstanceStats instance_stats(const InstanceSource& source, const ReadOptions& options = {});

}  // namespace zolt
