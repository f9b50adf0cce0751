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
// to `sink` in order. The lines are made on up to 2 threads, as many as keep
// one ordered write busy. Returns false when the sink stopped it, else true.
// Throws zolt::Error, before any byte reaches the sink, for N below 0, a null
// D or row, or a weight whose text no reader takes (NaN, an infinity, a
// magnitude that rounds to 100.00 or more).
ZOLT_API bool write_instance(int N, const double* const* D, const TextSink& sink);

// The same text made on `workers` threads (0: one per CPU this process may
// use) and handed to `place` chunk by chunk with each chunk's offset, as soon
// as the chunks before it are made, in no order and from several threads at
// once (the text number is always 0). D must not change meanwhile. An
// exception from `place` stops the run and is rethrown here. Refuses what
// write_instance() refuses, in the same way.
ZOLT_API void place_instance(int N, const double* const* D, unsigned workers, const PlacedTextSink& place);

}  // namespace zolt
