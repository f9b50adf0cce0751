// SPDX-License-Identifier: MIT
// The refill of zolt::refill with the magnitudes it looks up given: the
// engine of every whole matrix made in memory.
#pragma once

#include <cstdint>

#include "zolt/rng.h"

namespace zolt::detail {

// As zolt::refill(), each weight magnitudes[k] with the sign of its draw
// (N at least 0 and D not null, checked by the caller).
void refill_from(const double* magnitudes, int N, double* const* D, Rng& rng, unsigned jobs);
void refill_from(const float* magnitudes, int N, float* const* D, Rng& rng, unsigned jobs);
void refill_from(const std::int16_t* magnitudes, int N, std::int16_t* const* D, Rng& rng, unsigned jobs);

}  // namespace zolt::detail
