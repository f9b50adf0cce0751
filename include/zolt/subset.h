// SPDX-License-Identifier: MIT
// The weight of a subset of an instance's points, the sum over the pairs
// inside it, and how that sum changes when one point enters or leaves: what
// a local search over subsets computes at every step.
#pragma once

#include <vector>

#include "zolt/export.h"
#include "zolt/instance_matrix.h"

namespace zolt {

// A subset is given by one flag per point of the matrix: in[i] tells whether
// point i (from 0) belongs to it. A flag vector of another length than N, or
// a matrix whose weights are not N * N, throws zolt::Error. Sums are taken in
// double with compensation, so that they are exact to the last few bits
// whatever the order of the points, and a change added to the weight before
// agrees with the weight after to rounding.

// The sum of the weights of the pairs {i, j}, i < j, with both points in the
// subset; 0 for fewer than two. O(N^2).
ZOLT_API double subset_weight(const InstanceMatrix& m, const std::vector<bool>& in);
ZOLT_API double subset_weight(const InstanceMatrixF32& m, const std::vector<bool>& in);

// How subset_weight changes when point p, outside the subset, enters it: the
// sum of the weights between p and the points of the subset. O(N). Throws
// zolt::Error for a point out of range or already in the subset.
ZOLT_API double subset_weight_change_entering(const InstanceMatrix& m, const std::vector<bool>& in, int p);
ZOLT_API double subset_weight_change_entering(const InstanceMatrixF32& m, const std::vector<bool>& in, int p);

// How subset_weight changes when point p, in the subset, leaves it: minus the
// sum of the weights between p and the other points of the subset. O(N).
// Throws zolt::Error for a point out of range or not in the subset.
ZOLT_API double subset_weight_change_leaving(const InstanceMatrix& m, const std::vector<bool>& in, int p);
ZOLT_API double subset_weight_change_leaving(const InstanceMatrixF32& m, const std::vector<bool>& in, int p);

}  // namespace zolt
