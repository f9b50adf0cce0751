// The weight text: a weight as it stands in an instance file, the "%5.2lf"
// conversion of the runtime that the files were first written with.
#pragma once

#include <cstddef>
#include <string>

namespace zolt {

// Longest text format_weight() can produce, for the largest finite doubles.
inline constexpr std::size_t kMaxWeightText = 320;

// Writes the text of `w` to `out` (room for kMaxWeightText chars, no
// terminator) and returns its length. The value is first taken to 17
// correctly rounded significant digits, every further digit counting as zero;
// that decimal is rounded to two places with halves going away from zero.
// A minus sign stands before every value with the sign bit set, so negative
// zero and small negative values give "-0.00". The text is right-aligned in
// five characters and never cut. Infinities and NaN give "inf", "-inf", "nan".
std::size_t format_weight(double w, char* out);

std::string weight_text(double w);

}  // namespace zolt
