// SPDX-License-Identifier: MIT
// Subset weights: the sum over the pairs inside a subset, and its change
// when a point enters or leaves, against sums worked out by hand and a
// brute-force sum in long double.
#include "zolt/subset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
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

// The diagonal is no pair: a solver's own matrix may keep something there
// (here 100 for every point), and no sum or change takes it, in either form.
TEST(Subset, TheDiagonalIsNoPair) {
  InstanceMatrix m = four_points();
  for (int i = 0; i < m.N; ++i) m.weights[static_cast<std::size_t>(i * m.N + i)] = 100;
  const std::vector<int> listed{0, 2};
  const std::vector<bool> in{true, false, true, false};
  EXPECT_EQ(zolt::subset_weight(m, listed), -2.5);
  EXPECT_EQ(zolt::subset_weight(m, in), -2.5);
  EXPECT_EQ(zolt::subset_weight_change_leaving(m, listed, 2), 2.5);
  EXPECT_EQ(zolt::subset_weight_change_leaving(m, in, 2), 2.5);
  EXPECT_EQ(zolt::subset_weight_change_entering(m, listed, 1), 1 + 4);
  EXPECT_EQ(zolt::subset_weight_change_entering(m, in, 1), 1 + 4);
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

// The point lists of several subsets, and the flags of the same subsets.
std::vector<int> listed(const std::vector<bool>& in) {
  std::vector<int> points;
  for (int p = 0; p < static_cast<int>(in.size()); ++p) {
    if (in[p]) points.push_back(p);
  }
  // In no particular order: the sums must not depend on it.
  std::reverse(points.begin(), points.end());
  return points;
}

// The index-list forms agree with the flag forms, which scan all points,
// on the small exact matrix; a swap is the leaving and the entering with
// the link between the two points taken out.
TEST(Subset, IndexListsGiveTheSameSums) {
  const InstanceMatrix m = four_points();
  const std::vector<bool> in{true, false, true, false};  // weight -2.5
  const std::vector<int> points{2, 0};
  EXPECT_EQ(zolt::subset_weight(m, points), -2.5);
  EXPECT_EQ(zolt::subset_weight(m, std::vector<int>{}), 0);
  EXPECT_EQ(zolt::subset_weight(m, std::vector<int>{3}), 0);
  for (const int p : {1, 3}) {
    EXPECT_EQ(zolt::subset_weight_change_entering(m, points, p),
              zolt::subset_weight_change_entering(m, in, p));
  }
  for (const int p : {0, 2}) {
    EXPECT_EQ(zolt::subset_weight_change_leaving(m, points, p), zolt::subset_weight_change_leaving(m, in, p));
  }
  // {0, 2} to {0, 3}: -2.5 becomes 0.25.
  EXPECT_EQ(zolt::subset_weight_change_swapping(m, points, 2, 3), 0.25 - -2.5);
  EXPECT_EQ(zolt::subset_weight_change_swapping(m, points, 0, 1), 4 - -2.5);
}

// The gains follow a random walk of entering, leaving and swapping points
// on a generated instance: every change predicted in O(1) is the change of
// the weight computed afresh, and every gain the links summed afresh; float
// matrices alike.
template <class Matrix>
void walk_with_gains(const Matrix& m) {
  const int N = m.N;
  zolt::BasicSubsetGains<typename Matrix::value_type> gains(m, {5, 1, 17});
  std::vector<bool> in(N, false);
  in[5] = in[1] = in[17] = true;
  std::mt19937 random(23);
  for (int step = 0; step < 600; ++step) {
    const int p = static_cast<int>(random() % N);
    const int q = static_cast<int>(random() % N);
    const double before = zolt::subset_weight(m, in);
    double predicted = 0;
    if (step % 3 == 0 && in[p] != in[q]) {
      const int out = in[p] ? p : q;
      const int enter = in[p] ? q : p;
      predicted = gains.change_swapping(out, enter);
      ASSERT_NEAR(predicted, zolt::subset_weight_change_swapping(m, listed(in), out, enter), 1e-9);
      gains.swap(out, enter);
      in[out] = false;
      in[enter] = true;
    } else if (in[p]) {
      predicted = gains.change_leaving(p);
      gains.leave(p);
      in[p] = false;
    } else {
      predicted = gains.change_entering(p);
      gains.enter(p);
      in[p] = true;
    }
    const double after = zolt::subset_weight(m, in);
    ASSERT_NEAR(predicted, after - before, 1e-9) << "step " << step;
    ASSERT_NEAR(gains.weight(), after, 1e-9) << "step " << step;
    ASSERT_NEAR(zolt::subset_weight(m, listed(in)), after, 1e-9) << "step " << step;
    ASSERT_EQ(gains.size(), listed(in).size());
    if (step % 50 == 0) {
      for (int r = 0; r < N; ++r) {
        ASSERT_EQ(gains.contains(r), in[r]) << r;
        // Whether r is in or out, its gain is its links to the others.
        const double links = in[r] ? -zolt::subset_weight_change_leaving(m, in, r)
                                   : zolt::subset_weight_change_entering(m, in, r);
        ASSERT_NEAR(gains.gain(r), links, 1e-9) << "step " << step << ", point " << r;
      }
    }
  }
  std::vector<int> held = gains.points();
  std::sort(held.begin(), held.end());
  std::vector<int> expected = listed(in);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(held, expected);
}

TEST(Subset, GainsFollowEveryMove) {
  const InstanceMatrix m = generated(200);
  walk_with_gains(m);
  InstanceMatrixF32 f;
  f.N = m.N;
  for (const double w : m.weights) f.weights.push_back(static_cast<float>(w));
  walk_with_gains(f);
}

// The scans of the whole neighbourhood against every move tried one by
// one, ties to the lowest points, in each form of weights; subsets from
// empty to all points.
template <class T>
void scans_against_brute_force(zolt::BasicInstanceView<T> m) {
  using G = typename zolt::BasicSubsetGains<T>::Gain;
  std::mt19937 random(5);
  for (const std::size_t k : {0, 1, 2, 7, 30, 59, 60}) {
    std::vector<int> all(static_cast<std::size_t>(m.N()));
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), random);
    all.resize(k);
    const zolt::BasicSubsetGains<T> gains(m, all);
    int enter = -1;
    int leave = -1;
    int swap_in = -1;
    int swap_out = -1;
    G best_in{};
    G best_out{};
    G best_swap{};
    for (int p = 0; p < m.N(); ++p) {
      if (!gains.contains(p) && (enter < 0 || gains.change_entering(p) > best_in)) {
        enter = p;
        best_in = gains.change_entering(p);
      }
      if (gains.contains(p) && (leave < 0 || gains.change_leaving(p) > best_out)) {
        leave = p;
        best_out = gains.change_leaving(p);
      }
      for (int q = 0; gains.contains(p) && q < m.N(); ++q) {
        if (!gains.contains(q) && (swap_out < 0 || gains.change_swapping(p, q) > best_swap)) {
          swap_out = p;
          swap_in = q;
          best_swap = gains.change_swapping(p, q);
        }
      }
    }
    const auto e = gains.best_entering();
    const auto l = gains.best_leaving();
    const auto s = gains.best_swap();
    EXPECT_EQ(e.enter, enter) << k;
    EXPECT_EQ(e.leave, -1) << k;
    EXPECT_EQ(e.change, best_in) << k;
    EXPECT_EQ(l.leave, leave) << k;
    EXPECT_EQ(l.enter, -1) << k;
    EXPECT_EQ(l.change, best_out) << k;
    EXPECT_EQ(s.leave, swap_out) << k;
    EXPECT_EQ(s.enter, swap_in) << k;
    EXPECT_EQ(s.change, best_swap) << k;
  }
}

TEST(Subset, ScansAreTheBestOfEveryMove) {
  const zolt::InstanceId id{zolt::WeightType::I, 60, 3000u, 1};
  const InstanceMatrix m = zolt::make_instance(id);
  scans_against_brute_force<double>(m);
  scans_against_brute_force<float>(zolt::make_instance_f32(id));
  scans_against_brute_force<std::int16_t>(zolt::make_instance_i16(id));
  // Ties: every weight alike, so every move of a kind changes the same.
  zolt::InstanceMatrixI16 flat;
  flat.N = 60;
  flat.weights.assign(3600, 5);
  scans_against_brute_force<std::int16_t>(flat);
}

// Over hundredths every gain and the weight are exact integers: the sum of
// the pairs' texts without their points, after any walk.
TEST(Subset, HundredthsGainsAreExact) {
  const zolt::InstanceId id{zolt::WeightType::II, 200, 1000u, 3};
  const zolt::InstanceMatrixI16 h = zolt::make_instance_i16(id);
  const InstanceMatrix d = zolt::make_instance(id);
  zolt::SubsetGainsI16 gains(h, {4, 9});
  std::mt19937 random(2);
  for (int step = 0; step < 400; ++step) {
    const int p = static_cast<int>(random() % 200);
    gains.contains(p) ? gains.leave(p) : gains.enter(p);
  }
  std::int64_t weight = 0;
  for (const int a : gains.points()) {
    for (const int b : gains.points()) {
      if (a < b) weight += std::llround(d(a, b) * 100);
    }
  }
  EXPECT_EQ(gains.weight(), weight);
  for (int r = 0; r < 200; ++r) {
    std::int64_t links = 0;
    for (const int q : gains.points()) links += q == r ? 0 : h(r, q);
    ASSERT_EQ(gains.gains()[static_cast<std::size_t>(r)], links) << r;
    ASSERT_EQ(gains.members()[static_cast<std::size_t>(r)] != 0, gains.contains(r)) << r;
  }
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
      {[&] {
         zolt::subset_weight(m, std::vector<int>{0, 2, 0});
       },
       "subset of an instance: point 0 is listed twice"},
      {[&] {
         zolt::subset_weight(m, std::vector<int>{0, 4});
       },
       "subset of an instance: point 4 is not one of the 4 points (0 to 3)"},
      {[&] { zolt::subset_weight(torn, std::vector<int>{0}); },
       "instance view: the matrix holds 15 weights, not N * N for N = 4"},
      {[&] {
         zolt::subset_weight_change_entering(m, std::vector<int>{0, 2}, 2);
       },
       "subset of an instance: point 2 cannot enter: it is in the subset already"},
      {[&] {
         zolt::subset_weight_change_leaving(m, std::vector<int>{0, 2}, 3);
       },
       "subset of an instance: point 3 cannot leave: it is not in the subset"},
      {[&] {
         zolt::subset_weight_change_swapping(m, std::vector<int>{0, 2}, 1, 3);
       },
       "subset of an instance: point 1 cannot leave: it is not in the subset"},
      {[&] {
         zolt::subset_weight_change_swapping(m, std::vector<int>{0, 2}, 0, 2);
       },
       "subset of an instance: point 2 cannot enter: it is in the subset already"},
      {[&] {
         zolt::SubsetGains(m, {1, 1});
       },
       "subset of an instance: point 1 is listed twice"},
      {[&] { zolt::SubsetGains(m).leave(2); },
       "subset of an instance: point 2 cannot leave: it is not in the subset"},
      {[&] { zolt::SubsetGains(m, {2}).enter(2); },
       "subset of an instance: point 2 cannot enter: it is in the subset already"},
      {[&] { zolt::SubsetGains(m, {2}).gain(9); },
       "subset of an instance: point 9 is not one of the 4 points (0 to 3)"},
      {[&] { zolt::InstanceView(nullptr, 3); }, "instance view: the weights of 3 points are null"},
  };
  for (const auto& c : cases) EXPECT_EQ(zolt::test::error_message(c.call), c.message);
}

}  // namespace
