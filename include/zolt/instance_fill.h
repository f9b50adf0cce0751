// SPDX-License-Identifier: MIT
// A whole instance drawn into a matrix of the caller's.
#pragma once

#include "zolt/export.h"
#include "zolt/instance_id.h"

namespace zolt {

// Fills `matrix` (N * N doubles, row-major) with the instance: the weight of
// pair i < j at [i][j] and [j][i], 0.0 on the diagonal, bit for bit what a
// fixed program stores. Uses `workers` threads (0: one per core). Throws
// zolt::Error for an id that names no instance or a null matrix.
ZOLT_API void fill_instance(const InstanceId& id, double* matrix, unsigned workers = 0);

// The same in float32 (N * N floats): each weight the float nearest to its
// exact value, as refill() gives it.
ZOLT_API void fill_instance(const InstanceId& id, float* matrix, unsigned workers = 0);

}  // namespace zolt
