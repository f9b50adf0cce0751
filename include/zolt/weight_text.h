// SPDX-License-Identifier: MIT
// The weight text: a weight as it stands in an instance file, two decimals
// right-aligned in five characters.
#pragma once

#include <string>

#include "zolt/export.h"

namespace zolt {

// The value is first taken to 17 correctly rounded significant digits, every
// further digit counting as zero; that decimal is rounded to two places with
// halves going away from zero. A minus sign stands before every value with
// the sign bit set, so negative zero and small negative values give "-0.00".
// The text is right-aligned in five characters and never cut. Infinities and
// NaN give "inf", "-inf", "nan".
ZOLT_API std::string weight_text(double w);

}  // namespace zolt
