// SPDX-License-Identifier: MIT
// What a local search over subsets pays per step on a 5000-point instance,
// with each form of the subset helpers and against plain loops over an
// index list; and making an instance as a matrix of its own against filling
// a reused one. Google Benchmark; run build/release/bench/zolt_bench_subset
// (pinned with taskset for steady figures).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <numeric>
#include <random>
#include <vector>

#include "zolt/instance_fill.h"
#include "zolt/make_instance.h"
#include "zolt/subset.h"

namespace {

const zolt::InstanceId kInstance{zolt::WeightType::I, 5000, 5000u, 1};

const zolt::InstanceMatrix& matrix() {
  static const zolt::InstanceMatrix m = zolt::make_instance(kInstance);
  return m;
}

// k distinct points, spread at random.
std::vector<int> some_points(int k) {
  std::vector<int> all(5000);
  std::iota(all.begin(), all.end(), 0);
  std::shuffle(all.begin(), all.end(), std::mt19937(7));
  all.resize(static_cast<std::size_t>(k));
  return all;
}

std::vector<bool> flags_of(const std::vector<int>& points) {
  std::vector<bool> in(5000, false);
  for (const int p : points) in[static_cast<std::size_t>(p)] = true;
  return in;
}

// A point outside the subset.
int outsider(const std::vector<int>& points) {
  const std::vector<bool> in = flags_of(points);
  int p = 0;
  while (in[static_cast<std::size_t>(p)]) ++p;
  return p;
}

void BM_WeightFlags(benchmark::State& state) {
  const std::vector<bool> in = flags_of(some_points(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(zolt::subset_weight(matrix(), in));
}

void BM_WeightList(benchmark::State& state) {
  const std::vector<int> points = some_points(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zolt::subset_weight(matrix(), points));
}

// The yardstick: an uncompensated loop over the pairs of the list.
void BM_WeightPlainLoop(benchmark::State& state) {
  const std::vector<int> points = some_points(static_cast<int>(state.range(0)));
  const zolt::InstanceMatrix& m = matrix();
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t a = 0; a < points.size(); ++a) {
      for (std::size_t b = a + 1; b < points.size(); ++b) sum += m(points[a], points[b]);
    }
    benchmark::DoNotOptimize(sum);
  }
}

// One point in and one out: the two changes of a swap step.
void BM_SwapChangeFlags(benchmark::State& state) {
  const std::vector<int> points = some_points(static_cast<int>(state.range(0)));
  const std::vector<bool> in = flags_of(points);
  const int enter = outsider(points);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zolt::subset_weight_change_entering(matrix(), in, enter) +
                             zolt::subset_weight_change_leaving(matrix(), in, points[0]));
  }
}

void BM_SwapChangeList(benchmark::State& state) {
  const std::vector<int> points = some_points(static_cast<int>(state.range(0)));
  const int enter = outsider(points);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zolt::subset_weight_change_swapping(matrix(), points, points[0], enter));
  }
}

void BM_SwapChangePlainLoop(benchmark::State& state) {
  const std::vector<int> points = some_points(static_cast<int>(state.range(0)));
  const int enter = outsider(points);
  const zolt::InstanceMatrix& m = matrix();
  for (auto _ : state) {
    double change = 0;
    for (const int q : points) {
      if (q != points[0]) change += m(enter, q) - m(points[0], q);
    }
    benchmark::DoNotOptimize(change);
  }
}

void BM_SwapChangeGains(benchmark::State& state) {
  const std::vector<int> points = some_points(static_cast<int>(state.range(0)));
  const zolt::SubsetGains gains(matrix(), points);
  const int enter = outsider(points);
  for (auto _ : state) benchmark::DoNotOptimize(gains.change_swapping(points[0], enter));
}

// A swap made: every point's gain updated, O(N); then undone.
void BM_SwapMoveGains(benchmark::State& state) {
  const std::vector<int> points = some_points(static_cast<int>(state.range(0)));
  zolt::SubsetGains gains(matrix(), points);
  const int enter = outsider(points);
  for (auto _ : state) {
    gains.swap(points[0], enter);
    gains.swap(enter, points[0]);
  }
  state.SetItemsProcessed(2 * state.iterations());
}

#define ZOLT_SUBSET_SIZES ->Arg(10)->Arg(100)->Arg(500)->ArgName("k")->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_WeightFlags) ZOLT_SUBSET_SIZES;
BENCHMARK(BM_WeightList) ZOLT_SUBSET_SIZES;
BENCHMARK(BM_WeightPlainLoop) ZOLT_SUBSET_SIZES;
BENCHMARK(BM_SwapChangeFlags) ZOLT_SUBSET_SIZES;
BENCHMARK(BM_SwapChangeList) ZOLT_SUBSET_SIZES;
BENCHMARK(BM_SwapChangePlainLoop) ZOLT_SUBSET_SIZES;
BENCHMARK(BM_SwapChangeGains) ZOLT_SUBSET_SIZES;
BENCHMARK(BM_SwapMoveGains) ZOLT_SUBSET_SIZES;

// A fresh matrix of its own each time, against the fill of a reused one;
// giving the matrix back is the caller's time, not make_instance's.
void BM_MakeInstance(benchmark::State& state) {
  for (auto _ : state) {
    zolt::InstanceMatrix m = zolt::make_instance(kInstance, 2);
    benchmark::DoNotOptimize(m.weights.data());
    state.PauseTiming();
    m = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MakeInstance)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillReused(benchmark::State& state) {
  std::vector<double> m(5000u * 5000u);
  for (auto _ : state) {
    zolt::fill_instance(kInstance, m.data(), 2);
    benchmark::DoNotOptimize(m.data());
  }
}
BENCHMARK(BM_FillReused)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
