// SPDX-License-Identifier: MIT
// What a local search over subsets pays per step on a 5000-point instance,
// with each form of the subset helpers and against plain loops over an
// index list; and making an instance as a matrix of its own against filling
// a reused one. Google Benchmark; run build/release/bench/zolt_bench_subset
// (pinned with taskset for steady figures).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The best-improvement swap scan of a local search with k = N/10 points
// from one random start: every (out, in) pair evaluated once, the best
// kept. The library's gains against the loop a solver writes by hand over
// its own std::vector<double> matrix and gains, reading out's row along
// the row. Items are evaluated swaps.
const zolt::InstanceMatrix& matrix_of(int N) {
  static const zolt::InstanceMatrix m3000 = zolt::make_instance({zolt::WeightType::I, 3000, 3000u, 1});
  return N == 3000 ? m3000 : matrix();
}

std::vector<int> start_of(int N) {
  std::vector<int> all(static_cast<std::size_t>(N));
  std::iota(all.begin(), all.end(), 0);
  std::shuffle(all.begin(), all.end(), std::mt19937(11));
  all.resize(static_cast<std::size_t>(N / 10));
  return all;
}

// What a solver keeps by hand: the matrix as a plain vector, one gain per
// point (its weight to the subset) and one flag per point.
struct HandSearch {
  int N;
  std::vector<double> d;
  std::vector<double> gain;
  std::vector<char> in;
  std::vector<int> points;

  explicit HandSearch(int n)
      : N(n),
        d(matrix_of(n).weights.begin(), matrix_of(n).weights.end()),
        gain(static_cast<std::size_t>(n), 0.0),
        in(static_cast<std::size_t>(n), 0),
        points(start_of(n)) {
    for (const int p : points) {
      in[static_cast<std::size_t>(p)] = 1;
      const double* row = &d[static_cast<std::size_t>(p) * static_cast<std::size_t>(N)];
      for (int q = 0; q < N; ++q) gain[static_cast<std::size_t>(q)] += row[q];
    }
  }
  const double* row(int p) const { return &d[static_cast<std::size_t>(p) * static_cast<std::size_t>(N)]; }
  // The best swap's change; every (out, in) pair evaluated.
  double best_swap() const {
    double best = -1e300;
    for (const int out : points) {
      const double* r = row(out);
      const double g_out = gain[static_cast<std::size_t>(out)];
      for (int q = 0; q < N; ++q) {
        if (in[static_cast<std::size_t>(q)]) continue;
        const double change = gain[static_cast<std::size_t>(q)] - r[q] - g_out;
        if (change > best) best = change;
      }
    }
    return best;
  }
  void swap(int out, int p) {
    const double* r_out = row(out);
    const double* r_in = row(p);
    for (int q = 0; q < N; ++q) gain[static_cast<std::size_t>(q)] += r_in[q] - r_out[q];
    in[static_cast<std::size_t>(out)] = 0;
    in[static_cast<std::size_t>(p)] = 1;
  }
};

int first_outside(const std::vector<int>& points, int N) {
  std::vector<char> in(static_cast<std::size_t>(N), 0);
  for (const int p : points) in[static_cast<std::size_t>(p)] = 1;
  int p = 0;
  while (in[static_cast<std::size_t>(p)] != 0) ++p;
  return p;
}

void set_swaps_scanned(benchmark::State& state, int N) {
  const std::int64_t k = N / 10;
  state.SetItemsProcessed(state.iterations() * k * (N - k));
}

void BM_ScanSwapsHand(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const HandSearch search(N);
  for (auto _ : state) benchmark::DoNotOptimize(search.best_swap());
  set_swaps_scanned(state, N);
}

// Each evaluation one call of change_swapping, as a solver writes it with
// the gains of the library.
void BM_ScanSwapsGainsCalls(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const zolt::SubsetGains gains(matrix_of(N), start_of(N));
  for (auto _ : state) {
    double best = -1e300;
    for (const int out : gains.points()) {
      for (int q = 0; q < N; ++q) {
        if (gains.contains(q)) continue;
        const double change = gains.change_swapping(out, q);
        if (change > best) best = change;
      }
    }
    benchmark::DoNotOptimize(best);
  }
  set_swaps_scanned(state, N);
}

// The library's scan of every swap, one call.
void BM_ScanBestSwap(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const zolt::SubsetGains gains(matrix_of(N), start_of(N));
  for (auto _ : state) benchmark::DoNotOptimize(gains.best_swap());
  set_swaps_scanned(state, N);
}

// The same over the exact hundredths: int16 weights, int64 gains.
void BM_ScanBestSwapHundredths(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const zolt::InstanceMatrixI16 h =
      zolt::make_instance_i16({zolt::WeightType::I, N, N == 3000 ? 3000u : 5000u, 1});
  const zolt::SubsetGainsI16 gains(h, start_of(N));
  for (auto _ : state) benchmark::DoNotOptimize(gains.best_swap());
  set_swaps_scanned(state, N);
}

// A swap made and undone; items are moves.
void BM_MoveHand(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  HandSearch search(N);
  const int out = search.points[0];
  const int in = first_outside(search.points, N);
  for (auto _ : state) {
    search.swap(out, in);
    search.swap(in, out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(2 * state.iterations());
}

void BM_MoveGains(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const std::vector<int> points = start_of(N);
  zolt::SubsetGains gains(matrix_of(N), points);
  const int out = points[0];
  const int in = first_outside(points, N);
  for (auto _ : state) {
    gains.swap(out, in);
    gains.swap(in, out);
  }
  state.SetItemsProcessed(2 * state.iterations());
}

#define ZOLT_SCAN_SIZES ->Arg(3000)->Arg(5000)->ArgName("N")->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ScanSwapsHand) ZOLT_SCAN_SIZES;
BENCHMARK(BM_ScanSwapsGainsCalls) ZOLT_SCAN_SIZES;
BENCHMARK(BM_ScanBestSwap) ZOLT_SCAN_SIZES;
BENCHMARK(BM_ScanBestSwapHundredths) ZOLT_SCAN_SIZES;
BENCHMARK(BM_MoveHand) ZOLT_SCAN_SIZES;
BENCHMARK(BM_MoveGains) ZOLT_SCAN_SIZES;

// The free-size search: maximise the subset's weight divided by its number
// of points, from the random start above, by best improvement over every
// add, drop and swap, until none improves or after kRatioSteps moves. Both
// forms break ties alike (adds, then drops, then swaps; the lowest points
// first) and must end on the same subset. Items are moves made.
constexpr int kRatioSteps = 100;

std::vector<int> sorted(std::vector<int> points) {
  std::sort(points.begin(), points.end());
  return points;
}

// What a user of the docs writes: the three scans of the library, each
// move's ratio from its change.
std::vector<int> ratio_search_gains(int N, int& moves) {
  zolt::SubsetGains g(matrix_of(N), start_of(N));
  for (moves = 0; moves < kRatioSteps; ++moves) {
    const double W = g.weight();
    const auto k = static_cast<double>(g.size());
    double best = W / k;
    zolt::SubsetGains::Move chosen;
    const auto consider = [&](const zolt::SubsetGains::Move& m, double size) {
      if (m.enter < 0 && m.leave < 0) return;
      const double ratio = (W + m.change) / size;
      if (ratio > best) {
        best = ratio;
        chosen = m;
      }
    };
    consider(g.best_entering(), k + 1);
    if (g.size() > 1) consider(g.best_leaving(), k - 1);
    consider(g.best_swap(), k);
    if (chosen.enter >= 0 && chosen.leave >= 0) {
      g.swap(chosen.leave, chosen.enter);
    } else if (chosen.enter >= 0) {
      g.enter(chosen.enter);
    } else if (chosen.leave >= 0) {
      g.leave(chosen.leave);
    } else {
      break;
    }
  }
  return sorted(g.points());
}

// The same by hand over the doubles: every move's ratio evaluated.
std::vector<int> ratio_search_hand(int N, int& moves) {
  HandSearch s(N);
  double W = 0;
  for (const int p : s.points) W += s.gain[static_cast<std::size_t>(p)];
  W /= 2;
  std::size_t k = s.points.size();
  const auto n = static_cast<std::size_t>(N);
  for (moves = 0; moves < kRatioSteps; ++moves) {
    const auto kd = static_cast<double>(k);
    double best = W / kd;
    int enter = -1;
    int leave = -1;
    double change = 0;
    for (std::size_t p = 0; p < n; ++p) {
      if (s.in[p] != 0) continue;
      const double ratio = (W + s.gain[p]) / (kd + 1);
      if (ratio > best) {
        best = ratio;
        enter = static_cast<int>(p);
        change = s.gain[p];
      }
    }
    if (k > 1) {
      for (std::size_t p = 0; p < n; ++p) {
        if (s.in[p] == 0) continue;
        const double ratio = (W - s.gain[p]) / (kd - 1);
        if (ratio > best) {
          best = ratio;
          enter = -1;
          leave = static_cast<int>(p);
          change = -s.gain[p];
        }
      }
    }
    for (std::size_t out = 0; out < n; ++out) {
      if (s.in[out] == 0) continue;
      const double* r = s.row(static_cast<int>(out));
      for (std::size_t q = 0; q < n; ++q) {
        if (s.in[q] != 0) continue;
        const double c = s.gain[q] - r[q] - s.gain[out];
        const double ratio = (W + c) / kd;
        if (ratio > best) {
          best = ratio;
          enter = static_cast<int>(q);
          leave = static_cast<int>(out);
          change = c;
        }
      }
    }
    if (enter < 0 && leave < 0) break;
    W += change;
    if (enter >= 0 && leave >= 0) {
      s.swap(leave, enter);
    } else if (enter >= 0) {
      const double* r = s.row(enter);
      for (std::size_t q = 0; q < n; ++q) s.gain[q] += r[q];
      s.in[static_cast<std::size_t>(enter)] = 1;
      ++k;
    } else {
      const double* r = s.row(leave);
      for (std::size_t q = 0; q < n; ++q) s.gain[q] -= r[q];
      s.in[static_cast<std::size_t>(leave)] = 0;
      --k;
    }
  }
  std::vector<int> points;
  for (std::size_t p = 0; p < n; ++p) {
    if (s.in[p] != 0) points.push_back(static_cast<int>(p));
  }
  return points;
}

// Both searches once, outside the timing: they must agree, or the figures
// compare two different searches.
const std::vector<int>& ratio_search_end(int N) {
  static std::vector<int> end3000;
  static std::vector<int> end5000;
  std::vector<int>& end = N == 3000 ? end3000 : end5000;
  if (end.empty()) {
    int by_gains = 0;
    int by_hand = 0;
    end = ratio_search_gains(N, by_gains);
    if (end != ratio_search_hand(N, by_hand) || by_gains != by_hand) {
      std::fprintf(stderr, "the free-size searches end on different subsets for N = %d\n", N);
      std::abort();
    }
  }
  return end;
}

void BM_RatioSearchHand(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const std::vector<int>& end = ratio_search_end(N);
  int moves = 0;
  for (auto _ : state) {
    if (ratio_search_hand(N, moves) != end) state.SkipWithError("the hand search ended elsewhere");
  }
  state.SetItemsProcessed(state.iterations() * moves);
  state.counters["moves"] = moves;
}

void BM_RatioSearchGains(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const std::vector<int>& end = ratio_search_end(N);
  int moves = 0;
  for (auto _ : state) {
    if (ratio_search_gains(N, moves) != end) state.SkipWithError("the library's search ended elsewhere");
  }
  state.SetItemsProcessed(state.iterations() * moves);
  state.counters["moves"] = moves;
}

#define ZOLT_RATIO_SIZES ->Arg(3000)->Arg(5000)->ArgName("N")->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RatioSearchHand) ZOLT_RATIO_SIZES;
BENCHMARK(BM_RatioSearchGains) ZOLT_RATIO_SIZES;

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
