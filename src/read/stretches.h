// SPDX-License-Identifier: MIT
// A regular file worked in stretches: split into pieces of kStretchBytes,
// each piece worked on its own on several threads, the results joined in
// file order at their seams. Every line names its pair, so a stretch can be
// judged from the pair its first line names; the seams then tell whether
// each stretch begins with the pair that follows the one before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "draw/pair_index.h"

namespace zolt::detail {

class ReadOnlyFile;

// Bytes per stretch: large enough that the seams cost nothing, small
// enough that a file of a few MiB is still spread over the threads.
inline constexpr std::size_t kStretchBytes = std::size_t{1} << 20;

// Readable bytes past the end of a stretch's data, for loads wider than
// the bytes left.
inline constexpr std::size_t kStretchSlack = 16;

// The bytes of one stretch: the lines that start in [from, to) of the file,
// which `data` holds from `data_offset` to `data_end`. The data begin one
// byte before `from` (but not before the first line), so that a line is
// known to start at `from` only after a line feed, and end at the end of
// the file or a whole longest line past `to`, so that the last line is
// whole. `data` is followed by kStretchSlack readable bytes.
struct StretchBytes {
  const char* data;
  std::uint64_t data_offset;
  std::uint64_t from;
  std::uint64_t to;
  std::uint64_t data_end;
  bool at_first_line;  // `from` is where the lines begin

  // The first line that starts in the stretch; nullptr when none does.
  const char* first_line() const;
  const char* limit() const { return data + (to - data_offset); }
  const char* end() const { return data + (data_end - data_offset); }
  std::uint64_t offset_of(const char* p) const { return data_offset + static_cast<std::uint64_t>(p - data); }
};

// What every stretch tells its neighbours. Pairs are counted from 0.
struct StretchEnds {
  std::uint64_t lines = 0;  // lines in order from the first one
  bool begun = false;       // the first line named a pair: `first`
  PairPosition first{};
  PairPosition last{};
  std::uint64_t fault_line = 0;  // from 1 within the stretch; 0: none
};

// Works the stretches of [from, to) of `file`, the lines beginning at
// `first_line` (where `from` is, or before it), with work(index, bytes) on
// up to `threads` threads. Stretches are taken in file order, and none is
// taken after work() returns false (a fault: those after it cannot change
// the verdict). A stretch in which no line starts is not worked.
void work_stretches(const ReadOnlyFile& file, std::uint64_t from, std::uint64_t to, std::uint64_t first_line,
                    unsigned threads, const std::function<bool(std::size_t, const StretchBytes&)>& work);

// The same, keeping a result per stretch, default-constructed where a
// stretch was not worked.
template <class Result, class Work>
std::vector<Result> work_stretches(const ReadOnlyFile& file, std::uint64_t from, std::uint64_t to,
                                   std::uint64_t first_line, unsigned threads, const Work& work) {
  std::vector<Result> results(static_cast<std::size_t>((to - from + kStretchBytes - 1) / kStretchBytes));
  work_stretches(file, from, to, first_line, threads,
                 [&](std::size_t s, const StretchBytes& bytes) { return work(bytes, results[s]); });
  return results;
}

// The stretches joined in order, up to the first fault.
struct JoinedStretches {
  enum class Fault { none, seam, inside };
  Fault fault = Fault::none;
  std::size_t stretch = 0;  // where the fault is
  std::uint64_t lines = 0;  // in order before the fault, or all
  PairPosition last{};      // the pair of the last of them
  PairPosition expected{};  // the pair that should stand at the fault
};

// Joins `ends` in order for an instance of N points. `before` is the pair
// before the first line, to check the first stretch's first pair against;
// nullopt when the first stretch checked it itself. A stretch whose first
// line names a pair other than the one that follows departs at its seam.
JoinedStretches join_stretches(const std::vector<const StretchEnds*>& ends, int N,
                               std::optional<PairPosition> before);

template <class Result>
JoinedStretches join_stretches(const std::vector<Result>& stretches, int N,
                               std::optional<PairPosition> before) {
  std::vector<const StretchEnds*> ends;
  ends.reserve(stretches.size());
  for (const Result& s : stretches) ends.push_back(&s);
  return join_stretches(ends, N, before);
}

}  // namespace zolt::detail
