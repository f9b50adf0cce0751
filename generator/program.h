// The run shared by the fixed programs: each program's source keeps its
// `main`, its `Outputing` and the program-wide `N` and `D`, and hands them to
// these functions, so that both weight types run the very same code.
#pragma once

#include "zolt/instance.h"
#include "zolt/weight.h"

namespace zolt::program {

// Seeds the generator with the build's seed, sets N, allocates D, and for tt = 1 ... 10 refills D
// and calls Outputing(tt). Returns the exit status: 0, or 1 after a one-line
// message on standard error when memory, a file or a write fails (the file
// being appended to is then left as it was and no further instance is
// written).
int run(const Build& build, int& N, double**& D, void (*Outputing)(int));

// Appends the instance in D to its file, "<prefix><tt>_<N>.txt" in the
// current folder.
void output(WeightType type, int tt, int N, const double* const* D);

}  // namespace zolt::program
