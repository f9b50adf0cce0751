// SPDX-License-Identifier: MIT
// The weight of a subset of an instance's points, the sum over the pairs
// inside it, and how that sum changes when points enter, leave or swap: what
// a local search over subsets computes at every step.
#pragma once

#include <cstddef>
#include <vector>

#include "zolt/export.h"
#include "zolt/instance_matrix.h"
#include "zolt/instance_view.h"

namespace zolt {

// Sums are taken in double with compensation, so that they are exact to the
// last few bits whatever the order of the points, and a change added to the
// weight before agrees with the weight after to rounding.

// A subset as a list of its points (from 0, distinct, in any order): the
// forms a local search uses, O(k) for k points.

// The sum of the weights of the pairs inside the subset; 0 for fewer than
// two points. O(k^2). Throws zolt::Error for a point out of range or listed
// twice.
ZOLT_API double subset_weight(InstanceView m, const std::vector<int>& points);
ZOLT_API double subset_weight(InstanceViewF32 m, const std::vector<int>& points);

// How subset_weight changes when point p, not listed, enters: the sum of the
// weights between p and the listed points. O(k). Throws zolt::Error for a
// point out of range or p listed already.
ZOLT_API double subset_weight_change_entering(InstanceView m, const std::vector<int>& points, int p);
ZOLT_API double subset_weight_change_entering(InstanceViewF32 m, const std::vector<int>& points, int p);

// How subset_weight changes when listed point p leaves: minus the sum of the
// weights between p and the other listed points. O(k). Throws zolt::Error
// for a point out of range or p not listed.
ZOLT_API double subset_weight_change_leaving(InstanceView m, const std::vector<int>& points, int p);
ZOLT_API double subset_weight_change_leaving(InstanceViewF32 m, const std::vector<int>& points, int p);

// How subset_weight changes when listed point `out` leaves and point `in`,
// not listed, enters in its place. O(k). Throws zolt::Error as the two above.
ZOLT_API double subset_weight_change_swapping(InstanceView m, const std::vector<int>& points, int out,
                                              int in);
ZOLT_API double subset_weight_change_swapping(InstanceViewF32 m, const std::vector<int>& points, int out,
                                              int in);

// A subset as one flag per point of the matrix: in[i] tells whether point i
// belongs to it. These scan all N points. A flag vector of another length
// than N, or a matrix whose weights are not N * N, throws zolt::Error.

// The weight of the subset. O(N^2).
ZOLT_API double subset_weight(const InstanceMatrix& m, const std::vector<bool>& in);
ZOLT_API double subset_weight(const InstanceMatrixF32& m, const std::vector<bool>& in);

// The change when point p, outside the subset, enters it. O(N). Throws
// zolt::Error for a point out of range or already in the subset.
ZOLT_API double subset_weight_change_entering(const InstanceMatrix& m, const std::vector<bool>& in, int p);
ZOLT_API double subset_weight_change_entering(const InstanceMatrixF32& m, const std::vector<bool>& in, int p);

// The change when point p, in the subset, leaves it. O(N). Throws
// zolt::Error for a point out of range or not in the subset.
ZOLT_API double subset_weight_change_leaving(const InstanceMatrix& m, const std::vector<bool>& in, int p);
ZOLT_API double subset_weight_change_leaving(const InstanceMatrixF32& m, const std::vector<bool>& in, int p);

// The usual structure of a local search over subsets: the current subset
// and, for every point, its gain, the total weight between it and the
// subset's points (itself left out). The change of any move is then O(1)
// and making a move O(N). The weights must outlive the structure; gains and
// the weight are kept with compensated sums.
template <class T>
class BasicSubsetGains {
 public:
  // The empty subset of the view's points.
  ZOLT_API explicit BasicSubsetGains(BasicInstanceView<T> m);
  // The subset of these points. O(N k). Throws zolt::Error as
  // subset_weight().
  ZOLT_API BasicSubsetGains(BasicInstanceView<T> m, const std::vector<int>& points);

  int N() const { return m_.N(); }
  // The points in the subset, in no fixed order.
  const std::vector<int>& points() const { return points_; }
  std::size_t size() const { return points_.size(); }
  // Unless stated otherwise, p is any point from 0 to N - 1; those below
  // throw zolt::Error for another p.
  ZOLT_API bool contains(int p) const;
  // The weight of the subset.
  double weight() const { return weight_ + weight_carry_; }
  // The total weight between p and the points of the subset other than p.
  ZOLT_API double gain(int p) const;

  // The change of the weight if p entered (p not in the subset), left (p in
  // it), or if `out` (in it) left and `in` (not in it) entered. O(1).
  ZOLT_API double change_entering(int p) const;
  ZOLT_API double change_leaving(int p) const;
  ZOLT_API double change_swapping(int out, int in) const;

  // The moves themselves. O(N).
  ZOLT_API void enter(int p);
  ZOLT_API void leave(int p);
  ZOLT_API void swap(int out, int in);  // NOLINT(bugprone-exception-escape): a move, not std::swap

 private:
  void move(int p, bool entering);
  BasicInstanceView<T> m_;
  std::vector<int> points_;
  std::vector<int> place_;  // [p]: p's index in points_, or -1
  std::vector<double> gain_;
  std::vector<double> carry_;  // the compensation of each gain
  double weight_ = 0;
  double weight_carry_ = 0;
};

using SubsetGains = BasicSubsetGains<double>;
using SubsetGainsF32 = BasicSubsetGains<float>;

}  // namespace zolt
