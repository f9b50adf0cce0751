// SPDX-License-Identifier: MIT
// The small pieces that the fixed programs share, so that both weight types
// run the very same code: the build lookup, the matrix allocation, the
// append of one instance file and the error handling of main.
#pragma once

#include <string_view>

#include "zolt/fixed_builds.h"
#include "zolt/weight.h"

namespace zolt::program {

namespace detail {
// Not constexpr and never defined: a fixed_build() that reaches it is no
// constant expression, so an unknown program name fails the build.
void no_fixed_build_has_this_program_name();
}  // namespace detail

// The fixed build with this program name, looked up when the program is
// compiled.
consteval Build fixed_build(std::string_view program) {
  const std::optional<Build> build = find_build(program);
  if (!build) detail::no_fixed_build_has_this_program_name();
  return *build;
}

// The N row pointers of D and then its N rows of N doubles, none of them
// initialised. All allocations come before the first draw, so that running
// out of memory stops the run before any file is touched: zolt::Error then
// says how much was asked for.
double** allocate(int N);

// Appends instance tt of the build, held in D, to its file,
// "<prefix><tt>_<N>.txt" in the current folder, all or nothing, and only
// after whole copies of that instance. Throws zolt::Error when the file
// cannot be opened or written, after putting it back as it was, and when it
// holds anything else.
void append_instance_file(const Build& build, int tt, int N, const double* const* D);

// Runs the program's body and returns the exit status: 0, or 1 after a
// one-line message on standard error, "<program>: <what failed and why>",
// when memory, a file or a write fails. Closed standard streams are opened
// on /dev/null first, interruptions undo the append in progress, and the
// hidden leftovers of dead runs in the current folder are removed.
int run_main(std::string_view program, void (*body)());

}  // namespace zolt::program
