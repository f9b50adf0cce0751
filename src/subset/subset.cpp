// SPDX-License-Identifier: MIT
#include "zolt/subset.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "zolt/error.h"

namespace zolt {

namespace detail {

void subset_point_out_of_range(int p, int N) {
  throw Error("subset of an instance: point " + std::to_string(p) + " is not one of the " +
              std::to_string(N) + " points (0 to " + std::to_string(N - 1) + ")");
}

void subset_wrong_side(int p, bool inside) {
  throw Error(
      "subset of an instance: point " + std::to_string(p) +
      (inside ? " cannot leave: it is not in the subset" : " cannot enter: it is in the subset already"));
}

}  // namespace detail

namespace {

// Neumaier's compensated sum: the rounding error of every addition is kept
// and added back at the end, so that millions of weights of mixed signs sum
// to nearly the exact value, independent of their order.
class Sum {
 public:
  void add(double x) {
    const double t = sum_ + x;
    if (std::fabs(sum_) >= std::fabs(x)) {
      carry_ += (sum_ - t) + x;
    } else {
      carry_ += (x - t) + sum_;
    }
    sum_ = t;
  }
  double value() const { return sum_ + carry_; }

 private:
  double sum_ = 0;
  double carry_ = 0;
};

using detail::subset_point_out_of_range;
using detail::subset_wrong_side;

void check_range(int p, int N) {
  if (p < 0 || p >= N) subset_point_out_of_range(p, N);
}

// Unless every listed point is a point of the view; with `distinct` also
// unless none is listed twice.
template <class T>
void check_points(BasicInstanceView<T> m, const std::vector<int>& points, bool distinct) {
  for (const int p : points) check_range(p, m.N());
  if (!distinct || points.size() < 2) return;
  std::vector<int> sorted = points;
  std::sort(sorted.begin(), sorted.end());
  const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
  if (twice != sorted.end())
    throw Error("subset of an instance: point " + std::to_string(*twice) + " is listed twice");
}

// Unless p is a point and listed (inside) or not listed (!inside). O(k).
template <class T>
void check_listed(BasicInstanceView<T> m, const std::vector<int>& points, int p, bool inside) {
  check_range(p, m.N());
  if ((std::find(points.begin(), points.end(), p) != points.end()) != inside) subset_wrong_side(p, inside);
}

// The weights between p and the listed points other than p.
template <class T>
double listed_links(BasicInstanceView<T> m, const std::vector<int>& points, int p) {
  const T* row = m.row(p);
  Sum sum;
  for (const int q : points) {
    if (q != p) sum.add(static_cast<double>(row[q]));
  }
  return sum.value();
}

template <class T>
double listed_weight(BasicInstanceView<T> m, const std::vector<int>& points) {
  check_points(m, points, true);
  Sum sum;
  for (std::size_t a = 0; a < points.size(); ++a) {
    const T* row = m.row(points[a]);
    for (std::size_t b = a + 1; b < points.size(); ++b) sum.add(static_cast<double>(row[points[b]]));
  }
  return sum.value();
}

template <class T>
double listed_entering(BasicInstanceView<T> m, const std::vector<int>& points, int p) {
  check_points(m, points, false);
  check_listed(m, points, p, false);
  return listed_links(m, points, p);
}

template <class T>
double listed_leaving(BasicInstanceView<T> m, const std::vector<int>& points, int p) {
  check_points(m, points, false);
  check_listed(m, points, p, true);
  return -listed_links(m, points, p);
}

// `in` gains the links to all but `out`; `out` loses its links.
template <class T>
double listed_swapping(BasicInstanceView<T> m, const std::vector<int>& points, int out, int in) {
  check_points(m, points, false);
  check_listed(m, points, out, true);
  check_listed(m, points, in, false);
  Sum sum;
  const T* in_row = m.row(in);
  const T* out_row = m.row(out);
  for (const int q : points) {
    if (q == out) continue;
    sum.add(static_cast<double>(in_row[q]));
    sum.add(-static_cast<double>(out_row[q]));
  }
  return sum.value();
}

template <class T>
void check_subset(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in) {
  const auto N = static_cast<std::size_t>(m.N < 0 ? 0 : m.N);
  if (m.N < 0 || m.weights.size() != N * N) {
    throw Error("subset of an instance: the matrix holds " + std::to_string(m.weights.size()) +
                " weights, not N * N for N = " + std::to_string(m.N));
  }
  if (in.size() != N) {
    throw Error("subset of an instance: " + std::to_string(in.size()) + " flags given for " +
                std::to_string(m.N) + " points");
  }
}

template <class T>
void check_point(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in, int p, bool inside) {
  check_subset(m, in);
  check_range(p, m.N);
  if (in[static_cast<std::size_t>(p)] != inside) subset_wrong_side(p, inside);
}

// The weights between p and the other points of the subset.
template <class T>
double links(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in, int p) {
  const T* row = m.row(p);
  Sum sum;
  for (int q = 0; q < m.N; ++q) {
    if (q != p && in[static_cast<std::size_t>(q)]) sum.add(static_cast<double>(row[q]));
  }
  return sum.value();
}

template <class T>
double weight_of(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in) {
  check_subset(m, in);
  Sum sum;
  for (int i = 0; i < m.N; ++i) {
    if (!in[static_cast<std::size_t>(i)]) continue;
    const T* row = m.row(i);
    for (int j = i + 1; j < m.N; ++j) {
      if (in[static_cast<std::size_t>(j)]) sum.add(static_cast<double>(row[j]));
    }
  }
  return sum.value();
}

template <class T>
double entering(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in, int p) {
  check_point(m, in, p, false);
  return links(m, in, p);
}

template <class T>
double leaving(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in, int p) {
  check_point(m, in, p, true);
  return -links(m, in, p);
}

}  // namespace

double subset_weight(const InstanceMatrix& m, const std::vector<bool>& in) { return weight_of(m, in); }
double subset_weight(const InstanceMatrixF32& m, const std::vector<bool>& in) { return weight_of(m, in); }

double subset_weight_change_entering(const InstanceMatrix& m, const std::vector<bool>& in, int p) {
  return entering(m, in, p);
}
double subset_weight_change_entering(const InstanceMatrixF32& m, const std::vector<bool>& in, int p) {
  return entering(m, in, p);
}

double subset_weight_change_leaving(const InstanceMatrix& m, const std::vector<bool>& in, int p) {
  return leaving(m, in, p);
}
double subset_weight_change_leaving(const InstanceMatrixF32& m, const std::vector<bool>& in, int p) {
  return leaving(m, in, p);
}

double subset_weight(InstanceView m, const std::vector<int>& points) { return listed_weight(m, points); }
double subset_weight(InstanceViewF32 m, const std::vector<int>& points) { return listed_weight(m, points); }

double subset_weight_change_entering(InstanceView m, const std::vector<int>& points, int p) {
  return listed_entering(m, points, p);
}
double subset_weight_change_entering(InstanceViewF32 m, const std::vector<int>& points, int p) {
  return listed_entering(m, points, p);
}

double subset_weight_change_leaving(InstanceView m, const std::vector<int>& points, int p) {
  return listed_leaving(m, points, p);
}
double subset_weight_change_leaving(InstanceViewF32 m, const std::vector<int>& points, int p) {
  return listed_leaving(m, points, p);
}

double subset_weight_change_swapping(InstanceView m, const std::vector<int>& points, int out, int in) {
  return listed_swapping(m, points, out, in);
}
double subset_weight_change_swapping(InstanceViewF32 m, const std::vector<int>& points, int out, int in) {
  return listed_swapping(m, points, out, in);
}

template <class T>
BasicSubsetGains<T>::BasicSubsetGains(BasicInstanceView<T> m)
    : m_(m),
      place_(static_cast<std::size_t>(m.N()), -1),
      in_(static_cast<std::size_t>(m.N()), 0),
      gain_(static_cast<std::size_t>(m.N()), 0) {}

template <class T>
BasicSubsetGains<T>::BasicSubsetGains(BasicInstanceView<T> m, const std::vector<int>& points)
    : BasicSubsetGains(m) {
  check_points(m, points, true);
  points_.reserve(points.size());
  for (const int p : points) move(p, true);
}

template <class T>
void BasicSubsetGains<T>::enter(int p) {
  if (contains(p)) subset_wrong_side(p, false);
  move(p, true);
}

template <class T>
void BasicSubsetGains<T>::leave(int p) {
  if (!contains(p)) subset_wrong_side(p, true);
  move(p, false);
}

template <class T>
void BasicSubsetGains<T>::swap(int out, int in) {  // NOLINT(bugprone-exception-escape): may refuse
  const Gain change = change_swapping(out, in);    // checks both points
  // One pass over the gains for both rows, as a hand-written swap makes it.
  const auto o = static_cast<std::size_t>(out);
  const auto i = static_cast<std::size_t>(in);
  const T* in_row = m_.row(in);
  const T* out_row = m_.row(out);
  const Gain out_gain = gain_[o] + static_cast<Gain>(in_row[o]);
  const Gain in_gain = gain_[i] - static_cast<Gain>(out_row[i]);
  Gain* gain = gain_.data();
  const std::size_t n = gain_.size();
  for (std::size_t q = 0; q < n; ++q) gain[q] += static_cast<Gain>(in_row[q]) - static_cast<Gain>(out_row[q]);
  gain_[o] = out_gain;
  gain_[i] = in_gain;
  weight_ += change;
  // `in` takes the place of `out`.
  const int at = place_[o];
  points_[static_cast<std::size_t>(at)] = in;
  place_[i] = at;
  place_[o] = -1;
  in_[o] = 0;
  in_[i] = 1;
}

// Every point's gain takes p's weight to it; the subset's weight takes p's
// gain. p's own gain is left as it is, whatever the diagonal holds: the
// links of p to the others. One pass without a branch, which vectorises.
template <class T>
void BasicSubsetGains<T>::move(int p, bool entering) {
  const auto at = static_cast<std::size_t>(p);
  const Gain own = gain_[at];
  weight_ += entering ? own : -own;
  const T* row = m_.row(p);
  Gain* gain = gain_.data();
  const std::size_t n = gain_.size();
  if (entering) {
    for (std::size_t q = 0; q < n; ++q) gain[q] += static_cast<Gain>(row[q]);
  } else {
    for (std::size_t q = 0; q < n; ++q) gain[q] -= static_cast<Gain>(row[q]);
  }
  gain_[at] = own;
  in_[at] = entering ? 1 : 0;
  if (entering) {
    place_[at] = static_cast<int>(points_.size());
    points_.push_back(p);
  } else {
    // The last point takes the place of p.
    const int moved = points_.back();
    points_[static_cast<std::size_t>(place_[at])] = moved;
    place_[static_cast<std::size_t>(moved)] = place_[at];
    points_.pop_back();
    place_[at] = -1;
  }
}

namespace {

// The lowest-numbered point of the best value among those with flag `side`
// (v[q] = sign * gain[q]); -1 when none has it.
template <class G>
int best_of(const std::vector<G>& gain, const std::vector<std::uint8_t>& in, std::uint8_t side, G sign) {
  int best = -1;
  G value{};
  for (std::size_t q = 0; q < gain.size(); ++q) {
    if (in[q] != side) continue;
    const G v = sign * gain[q];
    if (best < 0 || v > value) {
      best = static_cast<int>(q);
      value = v;
    }
  }
  return best;
}

}  // namespace

template <class T>
typename BasicSubsetGains<T>::Move BasicSubsetGains<T>::best_entering() const {
  const int p = best_of<Gain>(gain_, in_, 0, 1);
  return p < 0 ? Move{} : Move{p, -1, gain_[static_cast<std::size_t>(p)]};
}

template <class T>
typename BasicSubsetGains<T>::Move BasicSubsetGains<T>::best_leaving() const {
  const int p = best_of<Gain>(gain_, in_, 1, -1);
  return p < 0 ? Move{} : Move{-1, p, -gain_[static_cast<std::size_t>(p)]};
}

namespace {

// Below any change of a real swap: |gain - weight| < 2^62 for int64, and
// finite for doubles.
template <class G>
constexpr G out_of_reach() {
  if constexpr (std::is_integral_v<G>) {
    return -(G{1} << 62);
  } else {
    return -std::numeric_limits<G>::max();
  }
}

}  // namespace

// For every point out of the subset, the best entering point against out's
// row. The members' gains are put out of reach once per scan, so that the
// inner loop is a plain max of gain - row along two arrays, with no branch,
// which the compiler vectorises; the point of that max is looked for only
// in a row that beats the best so far.
template <class T>
typename BasicSubsetGains<T>::Move BasicSubsetGains<T>::best_swap() const {
  const std::size_t n = gain_.size();
  if (points_.empty() || points_.size() == n) return {};
  constexpr Gain kOut = out_of_reach<Gain>();
  std::vector<Gain> open(n);
  for (std::size_t q = 0; q < n; ++q) open[q] = in_[q] != 0 ? kOut : gain_[q];
  Move best;
  bool found = false;
  // Rows in increasing point order, so that ties go to the lowest points.
  std::vector<int> outs = points_;
  std::sort(outs.begin(), outs.end());
  for (const int out : outs) {
    const T* row = m_.row(out);
    Gain top = kOut;
    for (std::size_t q = 0; q < n; ++q) {
      const Gain v = open[q] - static_cast<Gain>(row[q]);
      top = v > top ? v : top;
    }
    const Gain change = top - gain_[static_cast<std::size_t>(out)];
    if (found && !(change > best.change)) continue;
    std::size_t q = 0;
    while (open[q] - static_cast<Gain>(row[q]) != top) ++q;
    best = {static_cast<int>(q), out, change};
    found = true;
  }
  return best;
}

template class BasicSubsetGains<double>;
template class BasicSubsetGains<float>;
template class BasicSubsetGains<std::int16_t>;

}  // namespace zolt
