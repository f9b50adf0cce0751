// SPDX-License-Identifier: MIT
// A subset of points of high weight (the sum over the pairs inside it), found
// by a plain local search: from all points, let out or in the point whose
// move gains most, until no move gains. The weight is kept up to date
// from the change of each move, and checked against a fresh sum at the end.
//   subset_search [N]    instance 1 of type I with seed 3000, N points (300)
#include <zolt/error.h>
#include <zolt/make_instance.h>
#include <zolt/subset.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  try {
    const int N = argc > 1 ? std::atoi(argv[1]) : 300;
    const zolt::InstanceMatrix m =
        zolt::make_instance({.type = zolt::WeightType::I, .N = N, .seed = 3000u, .tt = 1});
    std::vector<bool> in(static_cast<std::size_t>(m.N), true);
    double weight = zolt::subset_weight(m, in);
    int moves = 0;
    for (;;) {
      int best = -1;
      double best_change = 0;
      for (int p = 0; p < m.N; ++p) {
        const double change = in[p] ? zolt::subset_weight_change_leaving(m, in, p)
                                    : zolt::subset_weight_change_entering(m, in, p);
        if (change > best_change) {
          best = p;
          best_change = change;
        }
      }
      if (best < 0) break;
      in[best] = !in[best];
      weight += best_change;
      ++moves;
    }
    int size = 0;
    for (const bool b : in) size += b;
    std::printf("%d of %d points after %d moves, weight %.6f (summed afresh: %.6f)\n", size, m.N, moves,
                weight, zolt::subset_weight(m, in));
  } catch (const zolt::Error& e) {
    std::fprintf(stderr, "subset_search: %s\n", e.what());
    return 1;
  }
  return 0;
}
