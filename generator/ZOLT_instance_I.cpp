// SPDX-License-Identifier: MIT
// ZOLT_instance_I: ten instances of weight type I. Built once for each
// number of points; ZOLT_PROGRAM names the build, which fixes the seed and N.
#include "program.h"
#include "zolt/refill.h"
#include "zolt/rng.h"

static constexpr zolt::Build kBuild = zolt::program::fixed_build(ZOLT_PROGRAM);
static_assert(kBuild.type == zolt::WeightType::I);

static int N;
static double** D;

// Appends instance tt, held in D, to its file.
static void Outputing(int tt) { zolt::program::append_instance_file(kBuild, tt, N, D); }

// Arguments are accepted and ignored.
int main(int /*argc*/, char** /*argv*/) {
  return zolt::program::run_main(kBuild.program, [] {
    zolt::Rng rng(kBuild.seed);
    N = kBuild.N;
    D = zolt::program::allocate(N);
    for (int tt = 1; tt <= zolt::kInstancesPerRun; ++tt) {
      zolt::refill(kBuild.type, N, D, rng);
      Outputing(tt);
    }
  });
}
