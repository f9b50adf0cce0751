// SPDX-License-Identifier: MIT
// Standard input, output and error that no data file can take.
#pragma once

namespace zolt {

// Which of the standard streams were closed: bit 1 << fd for each.
enum StandardStream : unsigned { kStandardInput = 1, kStandardOutput = 2, kStandardError = 4 };

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, and
// returns which were (a program may still want to fail a write to a
// standard output that was closed). A program started with one of them
// closed would otherwise open its next file there, and its messages for
// standard error would go into that file. Call it first thing in main,
// before any file is opened. Throws zolt::Error "cannot open /dev/null:
// reason".
unsigned open_standard_streams();

}  // namespace zolt
