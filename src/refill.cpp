#include "zolt/refill.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "pair_index.h"
#include "parallel.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

// Square tiles of this many doubles a side keep the copy into the lower
// triangle inside the cache: it reads rows and writes columns.
constexpr int kTile = 32;

// The magnitudes by k, looked up instead of divided for every pair.
const std::vector<double>& magnitudes(WeightType type) {
  static const auto make = [](WeightType t) {
    std::vector<double> m(kMagnitudeCount);
    for (int k = 0; k < kMagnitudeCount; ++k) m[static_cast<std::size_t>(k)] = magnitude(t, k);
    return m;
  };
  static const std::vector<double> type_i = make(WeightType::I);
  static const std::vector<double> type_ii = make(WeightType::II);
  return type == WeightType::I ? type_i : type_ii;
}

// Rows [begin, end): their pairs drawn from `rng`, which stands at the first
// draw of row `begin`, then copied into the lower triangle tile by tile.
void refill_rows(WeightType type, int N, double* const* D, Rng rng, int begin, int end) {
  const double* mag = magnitudes(type).data();
  for (int top = begin; top < end; top += kTile) {
    const int bottom = std::min(top + kTile, end);
    for (int i = top; i < bottom; ++i) {
      double* row = D[i];
      for (int j = i + 1; j < N; ++j) {
        // A negative weight flips the sign bit: without a branch, which
        // would be mispredicted half of the time.
        const PairDraws draws = draw_pair(rng);
        const auto flip = static_cast<std::uint64_t>(draws.negative()) << 63;
        row[j] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(mag[draws.k()]) ^ flip);
      }
    }
    for (int left = top; left < N; left += kTile) {
      const int right = std::min(left + kTile, N);
      for (int i = top; i < bottom; ++i) {
        const double* row = D[i];
        for (int j = std::max(left, i + 1); j < right; ++j) D[j][i] = row[j];
      }
    }
  }
}

}  // namespace

void refill(WeightType type, int N, double* const* D, Rng& rng, unsigned workers) {
  const std::uint64_t pairs = pair_count(N);
  // Small instances are not worth a thread.
  const unsigned threads = pairs < (1u << 16) ? 1 : workers == 0 ? detail::worker_count() : workers;
  // Row bounds that give each thread about the same number of pairs.
  std::vector<int> bound(threads + 1, N);
  bound[0] = 0;
  for (unsigned t = 1; t < threads; ++t) {
    bound[t] = detail::pair_position(N, pairs * t / threads).i;
  }
  const Rng start = rng;
  detail::run_parallel(threads, [&](unsigned t) {
    refill_rows(type, N, D, detail::generator_at_pair(start, detail::first_pair_of_row(N, bound[t])),
                bound[t], bound[t + 1]);
  });
  rng = detail::generator_at_pair(start, pairs);
}

}  // namespace zolt
