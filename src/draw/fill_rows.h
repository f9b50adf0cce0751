// SPDX-License-Identifier: MIT
// A block of rows of an instance's matrix drawn on its own, without the rows
// before it.
#pragma once

#include "zolt/instance_id.h"

namespace zolt::detail {

// Fills `out` (rows * N doubles, row-major) with rows first_row ...
// first_row + rows - 1 of the instance's symmetric matrix, 0.0 on the
// diagonal; each weight magnitudes[k] with the sign of its draw.
void fill_rows(const InstanceId& id, const double* magnitudes, int first_row, int rows, double* out);

}  // namespace zolt::detail
