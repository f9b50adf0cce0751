// SPDX-License-Identifier: MIT
// An instance as a matrix of its own, which knows which instance it is.
#pragma once

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/instance_matrix.h"
#include "zolt/weight.h"

namespace zolt {

// The N x N matrix of the instance, as fill_instance() gives it: by default
// each weight its file value, bit for bit what reading the instance's file
// gives; with Weights::stored the doubles a fixed program stores. It knows
// its whole identity (type, N, seed, tt). Uses `jobs` threads (0: one per
// core). Throws zolt::Error for an id that names no instance, and when the
// matrix does not fit in memory.
ZOLT_API InstanceMatrix make_instance(const InstanceId& id, unsigned jobs = 0,
                                      Weights weights = Weights::file);

// The same in float32, in half the memory: each file value the float
// nearest to its text, each stored value the float nearest to its exact
// value.
ZOLT_API InstanceMatrixF32 make_instance_f32(const InstanceId& id, unsigned jobs = 0,
                                             Weights weights = Weights::file);

// The exact form, in a quarter of the memory (50 MB for 5000 points): each
// weight in whole hundredths, 100 times its file value (InstanceMatrixI16).
ZOLT_API InstanceMatrixI16 make_instance_i16(const InstanceId& id, unsigned jobs = 0);

}  // namespace zolt
