// SPDX-License-Identifier: MIT
// Parts of an instance file for batch jobs: part K of M is a run of whole
// lines, fixed by N, K and M alone, so that each job makes its own part
// without drawing the others, and the parts 1 ... M one after another are
// the whole file.
#pragma once

#include <cstdint>

#include "zolt/export.h"

namespace zolt {

// A stretch of pairs (lines) in file order: [first, first + count).
struct PairSpan {
  std::uint64_t first = 0;
  std::uint64_t count = 0;
};

// The pairs of part `k` of `m` (1 <= k <= m) of an instance of N points:
// with P = N(N - 1)/2 lines, part k holds the lines from floor(P (k - 1) / m)
// up to floor(P k / m), not included, so that lengths differ by at most one
// line. With more parts than lines some parts are empty. Throws zolt::Error for k or m out of range or N < 0.
ZOLT_API PairSpan instance_part(int N, int k, int m);

}  // namespace zolt
