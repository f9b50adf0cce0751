// SPDX-License-Identifier: MIT
#include "read/stretches.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/parallel.h"
#include "read/read_only_file.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_reader.h"
#include "zolt/interruption.h"

namespace zolt::detail {

// Splits a byte range of a file into stretches that worker threads claim from a shared counter,
// then joins their results in file order. A line belongs to the stretch its first byte lies in, so
// a stretch is read past its end to finish its last line. What a stretch begins with can be
// checked against its predecessor only afterwards, in join_stretches.
const char* StretchBytes::first_line() const {
  if (to <= from) return nullptr;
  if (at_first_line) return data + (from - data_offset);
  // The data begin a byte before `from`: a line starts in the stretch after
  // the first line feed there, if that is before `to`.
  const auto* nl =
      static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(limit() - data - 1)));
  return nl == nullptr ? nullptr : nl + 1;
}

void work_stretches(const ReadOnlyFile& file, std::uint64_t from, std::uint64_t to, std::uint64_t first_line,
                    unsigned threads, const std::function<bool(std::size_t, const StretchBytes&)>& work) {
  const auto count = static_cast<std::size_t>((to - from + kStretchBytes - 1) / kStretchBytes);
  const std::uint64_t file_end = file.size();
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  run_workers(threads, count, [&](unsigned) {
    std::vector<char> buffer(kStretchBytes + kMaxLineLength + 1 + kStretchSlack);
    for (std::size_t s; !stop.load(std::memory_order_relaxed) && (s = next.fetch_add(1)) < count;) {
      throw_if_stop_requested();
      const std::uint64_t a = from + s * kStretchBytes;
      const std::uint64_t b = std::min(to, a + kStretchBytes);
      const bool at_first = a == first_line;
      // With the byte before `a` in view, a line feed there makes first_line() return `a` itself.
      const std::uint64_t read_from = at_first ? a : a - 1;
      const std::uint64_t want = std::min(file_end, b + kMaxLineLength) - read_from;
      const std::size_t got = file.read_at(read_from, buffer.data(), static_cast<std::size_t>(want));
      // The buffer is reused, so zeros must cover what an earlier stretch left behind the new
      // bytes.
      std::fill_n(buffer.data() + got, kStretchSlack, '\0');
      const StretchBytes bytes{buffer.data(),   read_from, a, std::min(b, read_from + got),
                               read_from + got, at_first};
      // Stretches are claimed in ascending order and a claimed one is still worked, so stopping
      // here skips only later ones.
      if (bytes.first_line() != nullptr && !work(s, bytes)) stop.store(true, std::memory_order_relaxed);
    }
  });
}

namespace {

// The pair `k` lines after `p` in file order, copies following each other.
PairPosition advance(int N, PairPosition p, std::uint64_t k) {
  return pair_position(N, (pair_index(N, p.i, p.j) + k) % pair_count(N));
}

}  // namespace

JoinedStretches join_stretches(const std::vector<const StretchEnds*>& ends, int N,
                               std::optional<PairPosition> before) {
  JoinedStretches j;
  bool checked = before.has_value();
  j.last = before.value_or(PairPosition{});
  for (std::size_t s = 0; s < ends.size(); ++s) {
    const StretchEnds& e = *ends[s];
    if (e.lines == 0 && e.fault_line == 0 && !e.begun) continue;
    const PairPosition want = next_position(N, j.last);
    j.stretch = s;
    // Until a start or an earlier line is known, there is nothing to compare with. The seam goes
    // first because it lies before any fault inside the stretch.
    if (checked && e.begun && (e.first.i != want.i || e.first.j != want.j)) {
      j.fault = JoinedStretches::Fault::seam;
      j.expected = want;
      return j;
    }
    if (e.fault_line != 0) {
      j.fault = JoinedStretches::Fault::inside;
      j.expected = e.begun ? advance(N, e.first, e.fault_line - 1) : want;
      return j;
    }
    // Reached only without a fault, so on a fault j.lines counts just the stretches before it.
    j.lines += e.lines;
    if (e.lines > 0) {
      j.last = e.last;
      checked = true;
    }
  }
  return j;
}

}  // namespace zolt::detail
