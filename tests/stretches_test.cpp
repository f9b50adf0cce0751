// SPDX-License-Identifier: MIT
#include "read/stretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "read/read_only_file.h"
#include "support/temp_dir.h"

namespace {

using namespace zolt::detail;
using Fault = JoinedStretches::Fault;

// Lines of distinct lengths, so that every stretch boundary falls inside a
// line somewhere: each line that starts in [from, to) is seen by exactly
// one stretch, whole, whatever the start and the threads.
TEST(WorkStretches, EveryLineStartsInExactlyOneStretch) {
  zolt::test::TempDir dir;
  // The four bytes of "head" belong to no line, so the first start recorded is offset 4, where the
  // scan also begins. Line lengths run from 1 to 50 bytes, newline included, and the text ends
  // partway through a stretch.
  std::string text = "head";
  std::vector<std::uint64_t> starts;
  for (int k = 0; text.size() < 3 * kStretchBytes + 777; ++k) {
    starts.push_back(text.size());
    text += std::string(static_cast<std::size_t>(k % 50), 'x') + '\n';
  }
  zolt::test::write_file(dir / "lines", text);
  const ReadOnlyFile file((dir / "lines").string());
  for (const unsigned threads : {1u, 4u}) {
    std::mutex m;
    std::vector<std::uint64_t> seen;
    work_stretches(file, 4, file.size(), 4, threads, [&](std::size_t s, const StretchBytes& b) {
      // Stretches are counted from the start offset, not from the beginning of the file: stretch 1
      // begins at 4 + kStretchBytes.
      EXPECT_EQ(b.from, 4 + s * kStretchBytes);
      for (const char* p = b.first_line(); p < b.limit();) {
        // The search runs to end(), not limit(): a line that starts just before the limit may
        // finish beyond it.
        const auto* nl =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(b.end() - p)));
        EXPECT_NE(nl, nullptr) << "a line cut at offset " << b.offset_of(p);
        // An ASSERT would return void from a lambda that returns bool, so the loop is left by hand
        // before p is set from a null pointer.
        if (nl == nullptr) break;
        const std::lock_guard lock(m);
        seen.push_back(b.offset_of(p));
        p = nl + 1;
      }
      return true;
    });
    // With four threads the stretches finish in any order. Once sorted, a start missed or seen
    // twice still makes the lists differ.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, starts) << threads << " threads";
  }
}

// No stretch is taken once one has failed; those before it all are.
TEST(WorkStretches, StopsTakingStretchesAfterAFault) {
  zolt::test::TempDir dir;
  zolt::test::write_file(dir / "lines", std::string(10 * kStretchBytes, '\n'));
  const ReadOnlyFile file((dir / "lines").string());
  std::vector<int> worked(10);
  work_stretches(file, 0, file.size(), 0, 1, [&](std::size_t s, const StretchBytes&) {
    ++worked[s];
    // Stretch 3 is counted before it reports its fault, so its entry is 1 while 4 to 9 stay 0.
    return s != 3;
  });
  EXPECT_EQ(worked, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

// A stretch of n good lines running from pair `first` to pair `last`. A fault_line of 0 means no
// fault; otherwise it counts from 1, so 3 after two good lines is the third.
StretchEnds lines(std::uint64_t n, PairPosition first, PairPosition last, std::uint64_t fault_line = 0) {
  StretchEnds e;
  e.lines = n;
  e.begun = true;
  e.first = first;
  e.last = last;
  e.fault_line = fault_line;
  return e;
}

struct JoinCase {
  const char* what;
  std::vector<StretchEnds> stretches;
  bool check_first;
  Fault fault;
  std::size_t stretch;
  // Without a fault, the total; with one, only the lines of the stretches before the faulty one.
  std::uint64_t lines;
  PairPosition expected;  // at the fault, or the last pair without one
};

// Pairs of 4 points: (0,1) (0,2) (0,3) (1,2) (1,3) (2,3), then (0,1) again.
TEST(JoinStretches, TellsTheFirstFaultAndThePairThatShouldStandThere) {
  // Left as built, it stands for a stretch in which no line starts; the join must pass over it and
  // still compare {1, 2} with {1, 3} across it.
  const StretchEnds none;
  StretchEnds unnamed;  // a first line that names no pair
  unnamed.fault_line = 1;
  const std::vector<JoinCase> cases = {
      {"whole copies over three stretches",
       {lines(4, {0, 1}, {1, 2}), none, lines(4, {1, 3}, {0, 2}), lines(4, {0, 3}, {2, 3})},
       true,
       Fault::none,
       3,
       12,
       {2, 3}},
      {"a pair missing at a seam",
       {lines(2, {0, 1}, {0, 2}), lines(2, {1, 2}, {1, 3})},
       true,
       Fault::seam,
       1,
       2,
       {0, 3}},
      {"a file that does not begin with the first pair",
       {lines(2, {0, 2}, {0, 3})},
       true,
       Fault::seam,
       0,
       0,
       {0, 1}},
      {"the first stretch checked its first line itself",
       {lines(2, {0, 2}, {0, 3})},
       false,
       Fault::none,
       0,
       2,
       {0, 3}},
      {"a fault inside, told by the pair of its line",
       {lines(3, {0, 1}, {0, 3}), lines(2, {1, 2}, {1, 3}, 3)},
       true,
       Fault::inside,
       1,
       3,
       {2, 3}},
      {"a first line that names no pair, after the seam",
       {lines(1, {0, 1}, {0, 1}), unnamed},
       true,
       Fault::inside,
       1,
       1,
       {0, 2}},
  };
  for (const JoinCase& c : cases) {
    // {2, 3} is the last of the pairs, so giving it as the one before the file makes {0, 1} due
    // first. With nullopt the first stretch may begin at any pair.
    const JoinedStretches j =
        join_stretches(c.stretches, 4, c.check_first ? std::optional<PairPosition>{{2, 3}} : std::nullopt);
    EXPECT_EQ(j.fault, c.fault) << c.what;
    EXPECT_EQ(j.lines, c.lines) << c.what;
    const PairPosition p = c.fault == Fault::none ? j.last : j.expected;
    EXPECT_EQ(p.i, c.expected.i) << c.what;
    EXPECT_EQ(p.j, c.expected.j) << c.what;
    // The cases without a fault carry a stretch number too, but it is not compared.
    if (c.fault != Fault::none) {
      EXPECT_EQ(j.stretch, c.stretch) << c.what;
    }
  }
}

}  // namespace
