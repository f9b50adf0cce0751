// SPDX-License-Identifier: MIT
// The instance file writer: one line per pair i < j in file order, no header.
// A line is point i + 1, three blanks, point j + 1, three blanks, the weight
// text, a blank, and CR LF.
#pragma once

#include "zolt/export.h"
#include "zolt/text_sink.h"

namespace zolt {

// Makes the text of the instance held in the upper triangle of D (N rows of
// N doubles; the lower triangle and the diagonal are not read) and hands it
// to `sink` in order. The lines are made on up to 8 threads. Returns false
// when the sink stopped it, else true.
ZOLT_API bool write_instance(int N, const double* const* D, const TextSink& sink);

}  // namespace zolt
