// The instance file writer: one line per pair i < j in file order,
// "%d   %d   %5.2lf " with CR LF, no header.
#pragma once

#include <string>

#include "zolt/append_file.h"

namespace zolt {

// Appends the instance held in the upper triangle of D (N rows of N doubles;
// the lower triangle and the diagonal are not read) to `file`. Lines are
// made on all cores and written in order. Throws zolt::Error when a write
// fails, after `file` has been put back as it was.
void write_instance(AppendFile& file, int N, const double* const* D);

}  // namespace zolt
