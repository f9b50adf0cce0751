// SPDX-License-Identifier: MIT
// A sum of doubles rounded once: the exact sum of everything added, kept as
// non-overlapping partial sums, then rounded to the nearest double (ties to
// even), whatever the order and the cancellation.
#pragma once

#include <vector>

namespace zolt::detail {

class ExactSum {
 public:
  // `x` must be finite, and the sum stay below the largest double.
  void add(double x);
  // a * b exactly, as its rounded product and the product's error.
  void add_product(double a, double b);
  double result() const;

 private:
  std::vector<double> partials_;  // increasing magnitude, non-overlapping
};

}  // namespace zolt::detail
