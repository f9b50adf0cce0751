// ZOLT_instance_I: ten instances of weight type I. Built once for each
// number of points; ZOLT_PROGRAM names the build, which fixes the seed and N.
#include "program.h"

static constexpr zolt::Build kBuild = zolt::fixed_build(ZOLT_PROGRAM);
static_assert(kBuild.type == zolt::WeightType::I);

static int N;
static double** D;

static void Outputing(int tt) { zolt::program::output(kBuild.type, tt, N, D); }

// Arguments are accepted and ignored.
int main(int /*argc*/, char** /*argv*/) { return zolt::program::run(kBuild, N, D, Outputing); }
