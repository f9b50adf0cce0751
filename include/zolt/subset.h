// SPDX-License-Identifier: MIT
// The weight of a subset of an instance's points, the sum over the pairs
// inside it, and how that sum changes when points enter, leave or swap: what
// a local search over subsets computes at every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "zolt/export.h"
#include "zolt/instance_matrix.h"
#include "zolt/instance_view.h"

namespace zolt {

// The list and flag forms take their sums in double with compensation, so
// that they are exact to the last few bits whatever the order of the
// points; they are O(k) or O(N) per change. The gains below are what a
// search's hot loop uses.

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

namespace detail {
[[noreturn]] ZOLT_API void subset_point_out_of_range(int p, int N);
[[noreturn]] ZOLT_API void subset_wrong_side(int p, bool inside);
}  // namespace detail

// A move of a local search and what it changes: the point that enters, the
// point that leaves (-1 where none does), and the change of the weight.
template <class G>
struct SubsetMove {
  int enter = -1;
  int leave = -1;
  G change{};
};

// The usual structure of a local search over subsets: the current subset
// and, for every point, its gain, the total weight between it and the
// subset's points (itself left out). The change of any move is then O(1),
// inline, and making a move O(N). The weights must outlive the structure.
//
// Sums: over int16 hundredths (InstanceViewI16) gains and weight are exact
// 64-bit integers. Over doubles or floats they are plain sums in double,
// which the file values need no more: each gain adds at most N + m weights
// (m moves made) below 10 in magnitude, so its rounding error stays below
// (N + m) * 10 * N * 2^-53, about 3e-8 for N = 5000 after 10^6 moves, far
// below the half hundredth that the files' two decimals can tell.
template <class T>
class BasicSubsetGains {
 public:
  // The type of gains, changes and the weight.
  using Gain = std::conditional_t<std::is_integral_v<T>, std::int64_t, double>;
  using Move = SubsetMove<Gain>;

  // The empty subset of the view's points.
  ZOLT_API explicit BasicSubsetGains(BasicInstanceView<T> m);
  // The subset of these points. O(N k). Throws zolt::Error as
  // subset_weight().
  ZOLT_API BasicSubsetGains(BasicInstanceView<T> m, const std::vector<int>& points);

  int N() const { return m_.N(); }
  // The points in the subset, in no fixed order.
  const std::vector<int>& points() const { return points_; }
  std::size_t size() const { return points_.size(); }
  // One flag per point: 1 for the subset's points.
  const std::vector<std::uint8_t>& members() const { return in_; }
  // Every point's gain, [p] for point p.
  const std::vector<Gain>& gains() const { return gain_; }
  // The weight of the subset.
  Gain weight() const { return weight_; }

  // Unless stated otherwise, p is any point from 0 to N - 1; those below
  // throw zolt::Error for another p.
  bool contains(int p) const {
    check_range(p);
    return in_[static_cast<std::size_t>(p)] != 0;
  }
  // The total weight between p and the points of the subset other than p.
  Gain gain(int p) const {
    check_range(p);
    return gain_[static_cast<std::size_t>(p)];
  }

  // The change of the weight if p entered (p not in the subset), left (p in
  // it), or if `out` (in it) left and `in` (not in it) entered. O(1).
  Gain change_entering(int p) const {
    if (contains(p)) detail::subset_wrong_side(p, false);
    return gain_[static_cast<std::size_t>(p)];
  }
  Gain change_leaving(int p) const {
    if (!contains(p)) detail::subset_wrong_side(p, true);
    return -gain_[static_cast<std::size_t>(p)];
  }
  Gain change_swapping(int out, int in) const {
    if (!contains(out)) detail::subset_wrong_side(out, true);
    if (contains(in)) detail::subset_wrong_side(in, false);
    // gain(in) counts the link to `out`, which leaves; read along out's row.
    return gain_[static_cast<std::size_t>(in)] - static_cast<Gain>(m_.row(out)[in]) -
           gain_[static_cast<std::size_t>(out)];
  }

  // The best moves of the whole neighbourhood, ties to the lowest point
  // numbers: the best point to enter (O(N)), to leave (O(N)), and the best
  // swap (O(k N)). A move of change 0 and no point (-1) when there is none:
  // no point outside, none inside, or neither.
  ZOLT_API Move best_entering() const;
  ZOLT_API Move best_leaving() const;
  ZOLT_API Move best_swap() const;

  // The moves themselves. O(N).
  ZOLT_API void enter(int p);
  ZOLT_API void leave(int p);
  ZOLT_API void swap(int out, int in);  // NOLINT(bugprone-exception-escape): a move, not std::swap

 private:
  void check_range(int p) const {
    if (p < 0 || p >= m_.N()) detail::subset_point_out_of_range(p, m_.N());
  }
  void move(int p, bool entering);
  BasicInstanceView<T> m_;
  std::vector<int> points_;
  std::vector<int> place_;  // [p]: p's index in points_, or -1
  std::vector<std::uint8_t> in_;
  std::vector<Gain> gain_;
  Gain weight_ = 0;
};

using SubsetGains = BasicSubsetGains<double>;
using SubsetGainsF32 = BasicSubsetGains<float>;
// Exact: gains and weight in whole hundredths.
using SubsetGainsI16 = BasicSubsetGains<std::int16_t>;

}  // namespace zolt
