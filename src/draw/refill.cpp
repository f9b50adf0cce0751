// SPDX-License-Identifier: MIT
#include "zolt/refill.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/parallel.h"
#include "common/preconditions.h"
#include "draw/pair_index.h"
#include "draw/triangle.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

// The magnitudes by k in T, looked up instead of divided for every pair. A
// float is rounded from the double, which is also the float nearest to the
// exact magnitude (checked for every k by the tests).
template <class T>
const std::vector<T>& magnitudes(WeightType type) {
  static const auto make = [](WeightType t) {
    std::vector<T> m(kMagnitudeCount);
    for (int k = 0; k < kMagnitudeCount; ++k)
      m[static_cast<std::size_t>(k)] = static_cast<T>(magnitude(t, k));
    return m;
  };
  static const std::vector<T> type_i = make(WeightType::I);
  static const std::vector<T> type_ii = make(WeightType::II);
  return type == WeightType::I ? type_i : type_ii;
}

// Rows [begin, end): their pairs drawn from `rng`, which stands at the first
// draw of row `begin`, then copied into the lower triangle a band of rows at
// a time, while the band is still in the cache.
template <class T>
void refill_rows(WeightType type, int N, T* const* D, Rng rng, int begin, int end) {
  // The bits of T, whose top bit is the sign.
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  static_assert(sizeof(Bits) == sizeof(T));
  const T* mag = magnitudes<T>(type).data();
  for (int top = begin; top < end; top += detail::kMirrorTile) {
    const int bottom = std::min(top + detail::kMirrorTile, end);
    for (int i = top; i < bottom; ++i) {
      T* row = D[i];
      for (int j = i + 1; j < N; ++j) {
        // A negative weight flips the sign bit: without a branch, which
        // would be mispredicted half of the time.
        const PairDraws draws = draw_pair(rng);
        const auto flip = static_cast<Bits>(static_cast<Bits>(draws.negative()) << (8 * sizeof(T) - 1));
        row[j] = std::bit_cast<T>(static_cast<Bits>(std::bit_cast<Bits>(mag[draws.k()]) ^ flip));
      }
    }
    detail::mirror_rows([D](int i) { return D[i]; }, N, top, bottom);
  }
}

// Rows split among the threads by their number of pairs, each thread starting
// at its own place in the one sequence.
template <class T>
void refill_split(WeightType type, int N, T* const* D, Rng& rng, unsigned workers) {
  detail::check_weight_type("refill", type);
  detail::check_points("refill", N);
  if (N > 1) detail::check_not_null("refill", D, "the matrix D");
  const std::uint64_t pairs = pair_count(N);
  // Small instances are not worth a thread, and no thread is given less
  // than a row.
  const unsigned wanted = workers == 0 ? detail::worker_count() : workers;
  const unsigned threads = pairs < (1u << 16) ? 1 : std::min(wanted, static_cast<unsigned>(N));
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

}  // namespace

void refill(WeightType type, int N, double* const* D, Rng& rng, unsigned workers) {
  refill_split(type, N, D, rng, workers);
}

void refill(WeightType type, int N, float* const* D, Rng& rng, unsigned workers) {
  refill_split(type, N, D, rng, workers);
}

}  // namespace zolt
