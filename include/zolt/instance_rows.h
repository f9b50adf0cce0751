// SPDX-License-Identifier: MIT
// The rows of any instance's matrix, block by block, without holding the
// whole matrix.
#pragma once

#include <functional>

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/weight.h"

namespace zolt {

// Receives rows of the instance's matrix in order: `count` rows of N
// doubles from row `first_row`.
using RowSink = std::function<void(const double* rows, int first_row, int count)>;

// Makes the rows of the instance's symmetric matrix (0.0 on the diagonal),
// each weight its file value (what reading the file gives) or with
// Weights::stored the double a fixed program stores, in blocks of a few MiB
// on `jobs` threads (0: one per core, at most 2) and hands them to `sink` in
// order, one call at a time.
ZOLT_API void stream_instance_rows(const InstanceId& id, unsigned jobs, const RowSink& sink,
                                   Weights weights = Weights::file);

}  // namespace zolt
