// SPDX-License-Identifier: MIT
#include "stats/exact_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Sums that any order of plain additions gets wrong: cancellation of huge
// terms, and ties of the last bit that only the smallest term decides
// (cases of CPython's tests of math.fsum, whose answers are known).
TEST(ExactSum, RoundsTheExactSumOnce) {
  const double p53 = std::ldexp(1.0, 53);
  const std::pair<std::vector<double>, double> cases[] = {
      {{}, 0.0},
      {{1e100, 1.0, -1e100, 1e-100, 1e50, -1.0, -1e50}, 1e-100},
      {{p53, -0.5, -std::ldexp(1.0, -54)}, p53 - 1.0},
      {{p53, 1.0, std::ldexp(1.0, -100)}, p53 + 2.0},
      {{p53 + 10.0, 1.0, std::ldexp(1.0, -100)}, p53 + 12.0},
      {{p53 - 4.0, 0.5, std::ldexp(1.0, -54)}, p53 - 3.0},
      {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 1.0},
  };
  for (const auto& [terms, expected] : cases) {
    zolt::detail::ExactSum sum;
    for (const double x : terms) sum.add(x);
    EXPECT_EQ(sum.result(), expected) << terms.size() << " terms";
  }
}

// A product is added exactly: 3 * 0.1 is not the double 0.30000000000000004
// but 0.1's exact triple, which three additions of 0.1 give too.
TEST(ExactSum, ProductsAreExact) {
  zolt::detail::ExactSum product;
  product.add_product(3, 0.1);
  product.add(-0.3);
  zolt::detail::ExactSum three;
  for (int n = 0; n < 3; ++n) three.add(0.1);
  three.add(-0.3);
  EXPECT_EQ(product.result(), three.result());
  EXPECT_EQ(product.result(), 2.7755575615628914e-17);  // math.fsum([0.1, 0.1, 0.1, -0.3])
  EXPECT_NE(product.result(), 3 * 0.1 - 0.3);
}

}  // namespace
