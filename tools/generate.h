// SPDX-License-Identifier: MIT
// zolt generate: instance files of any type, size, seed and instance
// numbers, in exactly the bytes of the fixed programs, or as .npy files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "part_option.h"
#include "zolt/compressed_text.h"
#include "zolt/instance_part.h"
#include "zolt/weight.h"

namespace zolt::tool {

struct GenerateOptions {
  WeightType type = WeightType::I;
  int N = 0;
  std::uint32_t seed = 0;
  std::vector<int> instances;
  std::string folder = ".";
  // The instances one after another on standard output instead of files;
  // a terminal there is refused unless `to_terminal`.
  bool to_stdout = false;
  bool to_terminal = false;
  std::string prefix;
  bool replace = false;  // write beside the file, then rename over it
  // A file or part that holds its whole instance already (whole copies of
  // it; a part exactly its lines) is left as it is, and counted as done.
  bool resume = false;
  // One line on standard error per file finished or left as it was.
  bool verbose = false;
  // SHA256SUMS and SHA256SUMS.json in the folder list every file the run
  // committed or left as it was, their digests made while they are written.
  bool manifest = false;
  bool npy = false;
  Weights weights = Weights::file;  // of a .npy matrix
  bool hundredths = false;          // a .npy matrix of int16 hundredths
  // Only part K of M of each instance's text, in a file of its own.
  std::optional<Part> part;
  // Text compressed into QORI1_5000.txt.zst or .gz instead, at `level`
  // (0: the default of the kind).
  std::optional<TextCompression> compression;
  int level = 0;
  bool quiet = false;
  // At most this many threads, as -j allows them (thread_cap() in jobs.h);
  // 0: as without -j. Plain text to standard output and .npy files take 2 at
  // most, as many as keep one ordered write busy.
  unsigned jobs = 0;
  // After the refusal of a file that holds anything but whole copies of its
  // instance; empty: the command's own words.
  std::string append_advice;
};

// Throws zolt::Error when a file cannot be written, or holds anything but
// whole copies of its instance (a part: anything, unless `replace`, or
// `resume` and the part exactly); the file is then left as it was before.
// Hidden leftovers of dead runs in the folder are removed first.
void generate(const GenerateOptions& options);

// The name of instance tt's file in a run with `options`, without the
// folder ("QORI1_300-s7.txt.zst.part-2-of-3").
std::string output_file_name(const GenerateOptions& options, int tt);

// Compressed files written at once on `threads` threads, each with its
// share of them.
unsigned compressed_files_at_once(unsigned threads);

// The threads of a run with `options`.
unsigned run_threads(const GenerateOptions& options);

// The pairs of each instance that a run with `options` writes.
PairSpan output_pairs(const GenerateOptions& options);

}  // namespace zolt::tool
