// SPDX-License-Identifier: MIT
#include "zolt/subset.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "zolt/error.h"

namespace zolt {

namespace {

// Neumaier's compensated sum: the rounding error of every addition is kept
// and added back at the end, so that millions of weights of mixed signs sum
// to nearly the exact value, independent of their order.
class Sum {
 public:
  void add(double x) {
    const double t = sum_ + x;
    // The larger operand is subtracted first, so the bits that x or sum_ lost in t are recovered.
    // With sum_ = 1e16 and x = 1, t stays 1e16 and carry_ gains (1e16 - 1e16) + 1 = 1. The order
    // of operations matters: a build that lets floating-point sums be reassociated would cancel
    // the term to zero.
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

template <class T>
void check_subset(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in) {
  // A negative N becomes 0 here so that the cast cannot wrap, and the next test refuses it. The
  // product is taken in size_t because N * N can pass the range of int: 50000 squared is 2.5e9.
  const auto N = static_cast<std::size_t>(m.N < 0 ? 0 : m.N);
  if (m.N < 0 || m.weights.size() != N * N) {
    throw Error("subset of an instance: the matrix holds " + std::to_string(m.weights.size()) +
                " weights, not N * N for N = " + std::to_string(m.N));
  }
  // The loops below index `in` without bounds checks and rely on one flag per point.
  if (in.size() != N) {
    throw Error("subset of an instance: " + std::to_string(in.size()) + " flags given for " +
                std::to_string(m.N) + " points");
  }
}

template <class T>
void check_point(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in, int p, bool inside) {
  // Must come before in[p] is read: together with the range test it keeps that index within the
  // flags.
  check_subset(m, in);
  if (p < 0 || p >= m.N) {
    throw Error("subset of an instance: point " + std::to_string(p) + " is not one of the " +
                std::to_string(m.N) + " points (0 to " + std::to_string(m.N - 1) + ")");
  }
  // `inside` is the state p must have before the move: true for leaving, false for entering.
  if (in[static_cast<std::size_t>(p)] != inside) {
    throw Error(
        "subset of an instance: point " + std::to_string(p) +
        (inside ? " cannot leave: it is not in the subset" : " cannot enter: it is in the subset already"));
  }
}

// The weights between p and the other points of the subset.
template <class T>
double links(const BasicInstanceMatrix<T>& m, const std::vector<bool>& in, int p) {
  const T* row = m.row(p);
  Sum sum;
  for (int q = 0; q < m.N; ++q) {
    // p is skipped because a leaving point is still flagged, and its diagonal entry is no pair.
    // Only row p is read, so the result agrees with weight_of(), which reads the upper triangle,
    // only for a symmetric matrix.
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
    // Starting at i + 1 counts each pair once and leaves out the diagonal: with points 0, 2 and 3
    // flagged, the terms are (0,2), (0,3) and (2,3).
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
  // The pairs lost are those p forms with the points that stay, so the flags must still be those
  // from before the move.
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

}  // namespace zolt
