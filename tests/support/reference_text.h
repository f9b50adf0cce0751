// SPDX-License-Identifier: MIT
// A plainly written model of the weight text, for checking the fast one: the
// exact decimal expansion of the double by schoolbook arithmetic, rounded to
// 17 significant digits (ties to even), then to two places with halves away
// from zero, right-aligned in five characters.
#pragma once

#include <string>

namespace zolt::test {

std::string reference_weight_text(double w);

// The lines of an instance held in the upper triangle of `rows`, as a plainly
// written writer makes them: to_string, three blanks, the reference text.
std::string reference_lines(int N, const double* const* rows);

}  // namespace zolt::test
