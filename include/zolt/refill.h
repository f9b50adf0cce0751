// SPDX-License-Identifier: MIT
// The refill of a fixed program: the next instance of the run drawn into its
// weight matrix D of N rows of N doubles.
#pragma once

#include "zolt/export.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt {

// Gives every pair i < j of D the weight of its draws (draw_pair, in file
// order) and stores it at D[i][j] and, bit for bit, at D[j][i]; the diagonal
// is not touched. Advances `rng` by exactly N(N - 1) draws. Uses `jobs`
// threads (0: one per core), each starting at its own share of the one
// sequence, so the result is that of drawing one pair after the other.
// Throws zolt::Error for N below 0, a null D or row, or a type other than I
// and II.
ZOLT_API void refill(WeightType type, int N, double* const* D, Rng& rng, unsigned jobs = 0);

// The same with float rows: each weight the float nearest to its double,
// which is also the float nearest to the weight's exact value (k/3000 or
// (30000 + k)/6000); negative zero stays negative.
ZOLT_API void refill(WeightType type, int N, float* const* D, Rng& rng, unsigned jobs = 0);

}  // namespace zolt
