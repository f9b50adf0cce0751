// SPDX-License-Identifier: MIT
// Subset weights: the sum over the pairs inside a subset, and its change
// when a point enters or leaves, against sums worked out by hand and a
// brute-force sum in long double.
#include "zolt/subset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/error_message.h"
#include "zolt/make_instance.h"

namespace {

using zolt::InstanceMatrix;
using zolt::InstanceMatrixF32;

// Four points whose weights are exact in binary, so that every sum is exact:
// w(0,1) = 1, w(0,2) = -2.5, w(0,3) = 0.25, w(1,2) = 4, w(1,3) = -0.5,
// w(2,3) = 8.
InstanceMatrix four_points() {
  InstanceMatrix m;
  m.N = 4;
  m.weights.assign({0, 1, -2.5, 0.25,  //
                    1, 0, 4, -0.5,     //
                    -2.5, 4, 0, 8,     //
                    0.25, -0.5, 8, 0});
  return m;
}

InstanceMatrix generated(int N) { return zolt::make_instance({zolt::WeightType::I, N, 7u, 2}); }

TEST(Subset, WeightsOfSmallSubsets) {
  const InstanceMatrix m = four_points();
  const struct {
    std::vector<bool> in;
    double weight;
  } cases[] = {
      {{false, false, false, false}, 0},        {{false, false, true, false}, 0},  // one point, no pair
      {{true, true, false, false}, 1},          {{true, false, true, true}, -2.5 + 0.25 + 8},
      {{false, true, true, true}, 4 - 0.5 + 8}, {{true, true, true, true}, 1 - 2.5 + 0.25 + 4 - 0.5 + 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zolt::subset_weight(m, c.in), c.weight);
  }
}

TEST(Subset, ChangesOfOnePointAreTheLinksToTheOthers) {
  const InstanceMatrix m = four_points();
  const std::vector<bool> in{true, false, true, false};  // weight -2.5
  // Point 1 entering adds w(1,0) + w(1,2); point 3 entering adds
  // w(3,0) + w(3,2); point 2 leaving takes w(2,0) away, point 0 w(0,2).
  EXPECT_EQ(zolt::subset_weight_change_entering(m, in, 1), 1 + 4);
  EXPECT_EQ(zolt::subset_weight_change_entering(m, in, 3), 0.25 + 8);
  EXPECT_EQ(zolt::subset_weight_change_leaving(m, in, 2), 2.5);
  EXPECT_EQ(zolt::subset_weight_change_leaving(m, in, 0), 2.5);
}

// A random walk of points entering and leaving: the running weight follows
// the weight computed afresh, and that matches a long double brute force
// over both triangles.
TEST(Subset, RunningWeightFollowsTheWeightOfAGeneratedInstance) {
  const int N = 300;
  const InstanceMatrix m = generated(N);
  std::vector<bool> in(N, false);
  std::mt19937 random(11);
  double running = 0;
  for (int step = 0; step < 2000; ++step) {
    const int p = static_cast<int>(random() % N);
    running +=
        in[p] ? zolt::subset_weight_change_leaving(m, in, p) : zolt::subset_weight_change_entering(m, in, p);
    in[p] = !in[p];
    if (step % 100 == 99) {
      long double twice = 0;
      for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
          if (i != j && in[i] && in[j]) twice += m(i, j);
        }
      }
      const double fresh = zolt::subset_weight(m, in);
      EXPECT_NEAR(fresh, static_cast<double>(twice / 2), 1e-9) << "step " << step;
      EXPECT_NEAR(running, fresh, 1e-9) << "step " << step;
    }
  }
}

TEST(Subset, FloatMatrixSumsItsOwnWeights) {
  const InstanceMatrix m = generated(60);
  InstanceMatrixF32 f;
  f.N = m.N;
  for (const double w : m.weights) f.weights.push_back(static_cast<float>(w));
  std::vector<bool> in(60);
  for (int i = 0; i < 60; i += 3) in[i] = true;
  long double expected = 0;
  for (int i = 0; i < 60; ++i) {
    for (int j = i + 1; j < 60; ++j) {
      if (in[i] && in[j]) expected += f(i, j);
    }
  }
  auto links = [&](int p) {
    long double sum = 0;
    for (int q = 0; q < 60; ++q) {
      if (q != p && in[q]) sum += f(p, q);
    }
    return static_cast<double>(sum);
  };
  EXPECT_NEAR(zolt::subset_weight(f, in), static_cast<double>(expected), 1e-9);
  EXPECT_NEAR(zolt::subset_weight_change_entering(f, in, 1), links(1), 1e-9);
  EXPECT_NEAR(zolt::subset_weight_change_leaving(f, in, 3), -links(3), 1e-9);
}

TEST(Subset, WrongCallsThrowWithTheReason) {
  const InstanceMatrix m = four_points();
  const std::vector<bool> in{true, false, true, false};
  InstanceMatrix torn = four_points();
  torn.weights.pop_back();
  const struct {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] {
         zolt::subset_weight(m, {true, true, false});
       },
       "subset of an instance: 3 flags given for 4 points"},
      {[&] { zolt::subset_weight(torn, in); },
       "subset of an instance: the matrix holds 15 weights, not N * N for N = 4"},
      {[&] { zolt::subset_weight_change_entering(m, in, -1); },
       "subset of an instance: point -1 is not one of the 4 points (0 to 3)"},
      {[&] { zolt::subset_weight_change_leaving(m, in, 4); },
       "subset of an instance: point 4 is not one of the 4 points (0 to 3)"},
      {[&] { zolt::subset_weight_change_entering(m, in, 2); },
       "subset of an instance: point 2 cannot enter: it is in the subset already"},
      {[&] { zolt::subset_weight_change_leaving(m, in, 1); },
       "subset of an instance: point 1 cannot leave: it is not in the subset"},
  };
  for (const auto& c : cases) EXPECT_EQ(zolt::test::error_message(c.call), c.message);
}

}  // namespace
