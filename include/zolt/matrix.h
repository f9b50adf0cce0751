// Drawing instances into a weight matrix of N rows of N doubles.
#pragma once

#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt {

// Gives every pair i < j of D a new weight of `type`, taking the sign draw and
// then the magnitude draw of each pair from `rng` in file order, and stores it
// at D[i][j] and, bit for bit, at D[j][i]. The diagonal is not touched.
// Advances `rng` by exactly N(N - 1) draws. Uses `workers` threads (0: one
// per core): each thread
// jumps ahead to its own share of the one sequence, so the result is the
// same as drawing one pair after the other.
void refill(WeightType type, int N, double* const* D, Rng& rng, unsigned workers = 0);

}  // namespace zolt
