// SPDX-License-Identifier: MIT
// The magnitudes by k that an instance in memory is filled from: the stored
// doubles, or the file values, the value of each magnitude's text.
#pragma once

#include <string_view>

#include "zolt/weight.h"

namespace zolt::detail {

// kMagnitudeCount magnitudes of `type` in T (double, float, or int16_t for
// the hundredths of the texts, whatever `weights`), made once per process. A float stored magnitude is
// rounded from the double, which is also the float nearest to the exact magnitude; a float file value is the
// float nearest to the text, as a file read into float32 gives it. Throws zolt::Error for a type or Weights
// out of range, naming `function`.
template <class T>
const T* magnitude_table(std::string_view function, WeightType type, Weights weights);

}  // namespace zolt::detail
