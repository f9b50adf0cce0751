// SPDX-License-Identifier: MIT
// A whole instance drawn into a matrix of the caller's.
#pragma once

#include <cstdint>

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/weight.h"

namespace zolt {

// Fills `matrix` (N * N doubles, row-major) with the instance: the weight of
// pair i < j at [i][j] and [j][i], 0.0 on the diagonal. By default each
// weight is its file value, bit for bit what reading the instance's file
// gives; Weights::stored gives the doubles a fixed program stores. Uses
// `jobs` threads (0: one per core). Throws zolt::Error for an id that names
// no instance or a null matrix.
ZOLT_API void fill_instance(const InstanceId& id, double* matrix, unsigned jobs = 0,
                            Weights weights = Weights::file);

// The same in float32 (N * N floats): the file value of each weight is the
// float nearest to its text, as a file read into floats gives it; the
// stored value the float nearest to its exact value, as refill() gives it.
ZOLT_API void fill_instance(const InstanceId& id, float* matrix, unsigned jobs = 0,
                            Weights weights = Weights::file);

// The exact form (N * N int16_t): each weight in whole hundredths, 100
// times its file value, the text without the point ("-0.00" is 0); 0 on
// the diagonal. w / 100.0 is the file value.
ZOLT_API void fill_instance(const InstanceId& id, std::int16_t* matrix, unsigned jobs = 0);

}  // namespace zolt
