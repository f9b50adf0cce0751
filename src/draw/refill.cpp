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
#include "draw/refill.h"
#include "draw/triangle.h"
#include "draw/weight_values.h"
#include "zolt/instance_pairs.h"
#include "zolt/interruption.h"

namespace zolt {

namespace {

// Rows [begin, end): their pairs drawn from `rng`, which stands at the first
// draw of row `begin`, then copied into the lower triangle a band of rows at
// a time, while the band is still in the cache.
// The weight of magnitude m with the sign of the draw, without a branch,
// which would be mispredicted half of the time: a floating-point sign bit
// flipped, or an integer's two's complement taken.
template <class T>
T signed_weight(T m, bool negative) {
  if constexpr (std::is_integral_v<T>) {
    const int flip = -static_cast<int>(negative);
    return static_cast<T>((m ^ flip) - flip);
  } else {
    using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    static_assert(sizeof(Bits) == sizeof(T));
    const auto bit = static_cast<Bits>(static_cast<Bits>(negative) << (8 * sizeof(T) - 1));
    return std::bit_cast<T>(static_cast<Bits>(std::bit_cast<Bits>(m) ^ bit));
  }
}

template <class T>
void refill_rows(const T* mag, int N, T* const* D, Rng rng, int begin, int end) {
  for (int top = begin; top < end; top += detail::kMirrorTile) {
    throw_if_stop_requested();
    const int bottom = std::min(top + detail::kMirrorTile, end);
    for (int i = top; i < bottom; ++i) {
      T* row = D[i];
      for (int j = i + 1; j < N; ++j) {
        const PairDraws draws = draw_pair(rng);
        row[j] = signed_weight(mag[draws.k()], draws.negative());
      }
    }
    detail::mirror_rows([D](int i) { return D[i]; }, N, top, bottom);
  }
}

// Rows split among the threads by their number of pairs, each thread starting
// at its own place in the one sequence.
template <class T>
void refill_split(const T* mag, int N, T* const* D, Rng& rng, unsigned jobs) {
  const std::uint64_t pairs = pair_count(N);
  // Small instances are not worth a thread, and no thread is given less
  // than a row.
  const unsigned wanted = jobs == 0 ? detail::worker_count() : jobs;
  const unsigned threads = pairs < (1u << 16) ? 1 : std::min(wanted, static_cast<unsigned>(N));
  // Row bounds that give each thread about the same number of pairs.
  std::vector<int> bound(threads + 1, N);
  bound[0] = 0;
  for (unsigned t = 1; t < threads; ++t) {
    bound[t] = detail::pair_position(N, pairs * t / threads).i;
  }
  const Rng start = rng;
  detail::run_parallel(threads, [&](unsigned t) {
    refill_rows(mag, N, D, detail::generator_at_pair(start, detail::first_pair_of_row(N, bound[t])), bound[t],
                bound[t + 1]);
  });
  rng = detail::generator_at_pair(start, pairs);
}

// The fixed programs' refill: the stored weights.
template <class T>
void refill_stored(WeightType type, int N, T* const* D, Rng& rng, unsigned jobs) {
  const T* mag = detail::magnitude_table<T>("refill", type, Weights::stored);
  detail::check_points("refill", N);
  if (N > 1) detail::check_not_null("refill", D, "the matrix D");
  // Every row takes weights, the last one its mirrored ones.
  if (N > 1) detail::check_rows("refill", D, N);
  refill_split(mag, N, D, rng, jobs);
}

}  // namespace

void refill(WeightType type, int N, double* const* D, Rng& rng, unsigned jobs) {
  refill_stored(type, N, D, rng, jobs);
}

void refill(WeightType type, int N, float* const* D, Rng& rng, unsigned jobs) {
  refill_stored(type, N, D, rng, jobs);
}

namespace detail {

void refill_from(const double* magnitudes, int N, double* const* D, Rng& rng, unsigned jobs) {
  refill_split(magnitudes, N, D, rng, jobs);
}

void refill_from(const float* magnitudes, int N, float* const* D, Rng& rng, unsigned jobs) {
  refill_split(magnitudes, N, D, rng, jobs);
}

void refill_from(const std::int16_t* magnitudes, int N, std::int16_t* const* D, Rng& rng, unsigned jobs) {
  refill_split(magnitudes, N, D, rng, jobs);
}

}  // namespace detail

}  // namespace zolt
