// SPDX-License-Identifier: MIT
#include "zolt/verify_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/error_message.h"
#include "support/instances.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"
#include "zolt/error.h"

namespace {

using zolt::test::TempDir;

// Holds the verifier to exact messages, ok flags and counts of whole copies. The inputs start from
// generated instance text, which is repeated, cut or damaged at offsets found by line. Small
// inputs have their verdicts written out and go through text, file, stream and pipe sources. Large
// ones are held to the verdict on the same text in memory, which must not change with the number
// of threads. Parts of an instance are cut from the whole text and numbered from their own first
// line.
const zolt::InstanceId kId{zolt::WeightType::II, 40, 77u, 3};

std::string without_cr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Each verdict from text in memory, from a file on one thread and on
// several, and from a pipe: the same whatever the source.
TEST(VerifyFile, VerdictsWhateverTheSource) {
  const std::string good = zolt::test::streamed_text(kId);
  // One line for each pair of the 40 points: 780, the number the message for an empty input names.
  const int lines = 40 * 39 / 2;
  std::string changed = good;
  changed.replace(zolt::test::line_start(good, 5), 14, "1   6    9.99 ");
  std::string control = good;
  // Only the second byte changes: the message shows the first as it was, then the escape, then the
  // text from index 2 on.
  control[zolt::test::line_start(good, 7) + 1] = '\x01';
  // Departures on the last line of a copy: the copies before it are whole,
  // the one it ends is not.
  const std::string last_line = "39   40   99.99 ";
  // The number of lines stays 780, so the departure is in the content alone. No weight reaches
  // 99.99, so this line cannot match by chance.
  const std::string last_changed = good.substr(0, zolt::test::line_start(good, lines)) + last_line + "\r\n";
  // `copies` counts the whole copies before the verdict was reached, also when ok is false: a
  // second copy that goes wrong still reports 1.
  struct Case {
    std::string bytes;
    bool ok;
    int copies;
    std::string message;
  };
  const Case cases[] = {
      {good, true, 1, "ok (1 copy)"},
      {good + good + good, true, 3, "ok (3 copies)"},
      {zolt::test::gzip(good + good), true, 2, "ok (2 copies)"},
      {zolt::test::zstd(good), true, 1, "ok (1 copy)"},
      {changed, false, 0, "line 5: expected '" + zolt::test::line_of(good, 5) + "', found '1   6    9.99 '"},
      {good.substr(0, zolt::test::line_start(good, 30) + 5), false, 0,
       "line 30 is cut short: expected '" + zolt::test::line_of(good, 30) + "', found '" +
           good.substr(zolt::test::line_start(good, 30), 5) + "' at the end of the file"},
      {good.substr(0, zolt::test::line_start(good, 30)), false, 0,
       "ends after line 29; 0 whole copies and a partial one"},
      {good.substr(0, zolt::test::line_start(good, 30) - 2), false, 0,
       "line 29 is cut short just before its line end (CR LF), at the end of the file"},
      {good.substr(0, zolt::test::line_start(good, 30) - 1), false, 0,
       "line 29 is cut short between the CR and the LF of its line end, at the end of the file"},
      {good + good.substr(0, zolt::test::line_start(good, 2)), false, 1,
       "ends after line " + std::to_string(lines + 1) + "; 1 whole copy and a partial one"},
      {good.substr(0, zolt::test::line_start(good, lines)), false, 0,
       "ends after line " + std::to_string(lines - 1) + "; 0 whole copies and a partial one"},
      {good + good.substr(0, zolt::test::line_start(good, lines)), false, 1,
       "ends after line " + std::to_string(2 * lines - 1) + "; 1 whole copy and a partial one"},
      {last_changed, false, 0,
       "line " + std::to_string(lines) + ": expected '" + zolt::test::line_of(good, lines) + "', found '" +
           last_line + "'"},
      {good + last_changed, false, 1,
       "line " + std::to_string(2 * lines) + ": expected '" + zolt::test::line_of(good, lines) +
           "', found '" + last_line + "'"},
      {good + "x", false, 1,
       "line " + std::to_string(lines + 1) + ": expected '" + zolt::test::line_of(good, 1) + "', found 'x'"},
      {"", false, 0, "empty (an instance has 780 lines)"},
      {without_cr(good), false, 0, "line 1 ends in LF; the format uses CR LF"},
      {good.substr(0, zolt::test::line_start(good, 9)) +
           without_cr(good.substr(zolt::test::line_start(good, 9))),
       false, 0, "line 9 ends in LF; the format uses CR LF"},
      {"\xEF\xBB\xBF" + good, false, 0,
       "line 1 starts with a byte order mark (EF BB BF), which the format never has: found '\\xef\\xbb\\xbf" +
           zolt::test::line_of(good, 1) + "\\r\\n'"},
      {control, false, 0,
       "line 7 holds a control byte, which the format never has: expected '" + zolt::test::line_of(good, 7) +
           "', found '" + zolt::test::line_of(good, 7).substr(0, 1) + "\\x01" +
           zolt::test::line_of(good, 7).substr(2) + "'"},
  };
  TempDir dir;
  // One path serves all the cases; each write must replace the bytes of the case before.
  const std::string path = (dir / "QORII3_40.txt").string();
  for (const Case& c : cases) {
    std::vector<zolt::VerifyResult> results;
    // Five results for each case, in this order: text, file on one thread, file on three, stream,
    // pipe.
    results.push_back(zolt::verify_instance(zolt::InstanceSource::text(c.bytes, "t"), kId));
    zolt::test::write_file(path, c.bytes);
    results.push_back(zolt::verify_file(path, kId, 1));
    results.push_back(zolt::verify_file(path, kId, 3));
    std::istringstream in(c.bytes);
    results.push_back(zolt::verify_instance(zolt::InstanceSource::stream(in, "s"), kId, 2));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Writing from another thread lets the verifier read while bytes still arrive, whatever the
    // pipe can hold. The write end has to be closed after the last byte, or the reader would never
    // see the end of the input.
    std::thread writer([&] {
      [[maybe_unused]] const ssize_t n = ::write(fds[1], c.bytes.data(), c.bytes.size());
      ::close(fds[1]);
    });
    results.push_back(zolt::verify_instance(zolt::InstanceSource::descriptor(fds[0], "pipe"), kId));
    // Joined before the read end is closed: a write to a pipe without a reader would raise SIGPIPE
    // and end the test program.
    writer.join();
    ::close(fds[0]);
    for (const zolt::VerifyResult& r : results) {
      EXPECT_EQ(r.message, c.message);
      EXPECT_EQ(r.ok, c.ok) << c.message;
      EXPECT_EQ(r.copies, c.copies) << c.message;
    }
  }
}

// A file of several MiB is compared in stretches on several threads: every
// departure near a seam and elsewhere gets the verdict of the comparison
// in order.
TEST(VerifyFile, LargeFilesGiveTheSameVerdictsInParallel) {
  // 520 points give 520 * 519 / 2 = 134940 lines, which at 16 bytes or more each come to just over
  // 2 MiB.
  const zolt::InstanceId id{zolt::WeightType::I, 520, 21u, 2};
  const std::string one = zolt::test::streamed_text(id);
  const std::string two = one + one;
  // The offsets at 1 and 2 MiB below are meant to lie in the first copy; a shorter text would move
  // them into the second.
  ASSERT_GT(one.size(), std::size_t{2} << 20);
  TempDir dir;
  const std::string path = (dir / "QORI2_520.txt").string();
  // Byte offsets in the two copies: at and just after 1 MiB, just before 2 MiB, at the start of
  // the second copy, shortly after it, and in the very last line.
  for (const std::size_t near : {std::size_t{1} << 20, (std::size_t{1} << 20) + 9, (std::size_t{2} << 20) - 1,
                                 one.size(), one.size() + 30, two.size() - 10}) {
    // The search starts at near - 1, so an offset that is itself the start of a line selects that
    // line: for one.size() it is the first line of the second copy, not the last of the first.
    const std::size_t line = two.rfind('\n', near - 1) + 1;
    // For the last line this is two.size(), so the text without that line simply ends early.
    const std::size_t next = two.find('\n', line) + 1;
    // Not every entry is a departure. With `line` at the start of the second copy, the one where a
    // copy begins too early is just two whole copies, and a byte changed to 7 may have been 7
    // already. The verdicts must agree in these cases too.
    const std::string damaged[] = {
        two.substr(0, line) + two.substr(next),                          // a line missing
        two.substr(0, next) + two.substr(line),                          // a line repeated
        two.substr(0, line + 9) + "7" + two.substr(line + 10),           // a byte changed
        two.substr(0, line + 3),                                         // cut inside a line
        two.substr(0, line),                                             // cut at a line end
        two.substr(0, line) + one,                                       // a copy begins too early
        two.substr(0, line) + std::string(300, '9') + two.substr(line),  // a long line
    };
    for (const std::string& text : damaged) {
      // The reference is the verdict on the same bytes in memory, so no message has to be written
      // out for each offset and kind of damage.
      const zolt::VerifyResult in_order = zolt::verify_instance(zolt::InstanceSource::text(text, "t"), id);
      zolt::test::write_file(path, text);
      for (const unsigned threads : {1u, 4u}) {
        const zolt::VerifyResult r = zolt::verify_file(path, id, threads);
        EXPECT_EQ(r.message, in_order.message) << "near " << near << ", threads " << threads;
        EXPECT_EQ(r.ok, in_order.ok);
        EXPECT_EQ(r.copies, in_order.copies) << r.message;
      }
    }
  }
}

// The same stretches, few enough for the thread sanitizer's run.
TEST(VerifyFile, LargeFilesOnSeveralThreads) {
  const zolt::InstanceId id{zolt::WeightType::I, 520, 21u, 2};
  const std::string one = zolt::test::streamed_text(id);
  TempDir dir;
  const std::string path = (dir / "QORI2_520.txt").string();
  zolt::test::write_file(path, one + one + one);
  EXPECT_EQ(zolt::verify_file(path, id, 4).message, "ok (3 copies)");
  std::string damaged = one + one;
  // Flipping the low bit changes the byte whatever it was, so the second copy surely departs, 1
  // MiB after its start, and one whole copy is left.
  damaged[one.size() + (std::size_t{1} << 20)] ^= 1;
  zolt::test::write_file(path, damaged);
  const zolt::VerifyResult r = zolt::verify_file(path, id, 4);
  EXPECT_EQ(r.message, zolt::verify_instance(zolt::InstanceSource::text(damaged, "t"), id).message);
  EXPECT_EQ(r.copies, 1);
}

TEST(VerifyFile, OnePointAndWhatCannotBeRead) {
  // One point has no pairs, so its instance has no lines: empty input is a whole copy, and even a
  // lone CR LF is too much.
  const zolt::InstanceId one{zolt::WeightType::I, 1, 5u, 1};
  EXPECT_EQ(zolt::verify_instance(zolt::InstanceSource::text("", "e"), one).message,
            "ok (an instance of one point is empty)");
  const zolt::VerifyResult bytes = zolt::verify_instance(zolt::InstanceSource::text("\r\n", "e"), one);
  EXPECT_FALSE(bytes.ok);
  EXPECT_EQ(bytes.message, "holds bytes, but an instance of one point is empty");

  TempDir dir;
  const std::string fifo = (dir / "QORII3_40.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO that no one writes to: no wait in the open, and no verdict of
  // an empty file.
  EXPECT_EQ(zolt::test::error_message([&] { zolt::verify_file(fifo, kId); }),
            "cannot read " + fifo + ": no writer opened the FIFO within 1 second");
  // What cannot be read throws instead of giving a verdict with ok false: here a missing path,
  // then a folder.
  EXPECT_THROW(zolt::verify_file((dir / "missing").string(), kId), zolt::Error);
  EXPECT_THROW(zolt::verify_file(dir.path().string(), kId), zolt::Error);
  EXPECT_THROW(
      zolt::verify_instance(zolt::InstanceSource::text(zolt::test::gzip("x").substr(0, 5), "z"), kId),
      zolt::Error);
  // Ids out of range are refused even with empty input, which is a good instance for one point:
  // here N is 0, below tt is 0.
  EXPECT_THROW(zolt::verify_instance(zolt::InstanceSource::text("", "z"), {zolt::WeightType::I, 0, 1u, 1}),
               zolt::Error);
  EXPECT_THROW(zolt::verify_instance(zolt::InstanceSource::text("", "z"), {zolt::WeightType::I, 5, 1u, 0}),
               zolt::Error);
}

}  // namespace

namespace {

// A part: exactly its lines, none before and none after; its lines counted
// from its first; pairs outside the instance refused. The text of every
// part comes from the whole instance's, cut at the part's lines.
TEST(VerifyInstancePart, ExactlyThePartsLines) {
  const std::string whole = zolt::test::streamed_text(kId);
  // Ends up with 781 entries for 780 lines: the last is the size of the text, so the end of the
  // last line can be looked up like any other.
  std::vector<std::size_t> starts{0};  // of every line
  for (std::size_t at = 0; (at = whole.find('\n', at)) != std::string::npos; ++at) starts.push_back(at + 1);
  // Line numbers are 64-bit, indices of the text are size_t (32 bits on
  // i386); the instance is small.
  const auto lines = [&](std::uint64_t first, std::uint64_t count) {
    const std::size_t from = starts.at(static_cast<std::size_t>(first));
    const std::size_t to = starts.at(static_cast<std::size_t>(first + count));
    return whole.substr(from, to - from);
  };
  // The second of three parts: 780 / 3 = 260 lines, after the 260 of the first.
  const zolt::PairSpan two = zolt::instance_part(kId.N, 2, 3);
  const auto verdict = [&](const std::string& text, zolt::PairSpan span) {
    return zolt::verify_instance_part(zolt::InstanceSource::text(text, "t"), kId, span).message;
  };
  EXPECT_EQ(verdict(lines(two.first, two.count), two), "ok (lines 261 to 520 of the instance)");
  EXPECT_EQ(verdict(whole, {0, 780}), "ok (lines 1 to 780 of the instance)");
  // An empty span may start right at the end of the instance, at 780; one further, at 781, is
  // refused below.
  EXPECT_EQ(verdict("", {780, 0}), "ok (an empty part)");
  EXPECT_EQ(verdict("1   2    3.08 \r\n", {5, 0}),
            "holds bytes, but the part is empty: found '1   2    3.08 '");
  EXPECT_EQ(verdict("", two), "empty (the part has 260 lines)");
  EXPECT_EQ(verdict(lines(two.first, two.count - 1), two), "ends after line 259 of its 260");
  // The extra line has index 520, the first of the third part; the message shows it without its CR
  // LF, hence the 2 bytes less.
  EXPECT_EQ(verdict(lines(two.first, two.count + 1), two),
            "holds more than its 260 lines: found '" + lines(520, 1).substr(0, lines(520, 1).size() - 2) +
                "' after them");
  // Another part in its place, and the part one line late, depart at line 1.
  EXPECT_EQ(verdict(lines(two.first + 1, two.count), two).rfind("line 1: expected ", 0), 0u);
  EXPECT_FALSE(zolt::verify_instance_part(zolt::InstanceSource::text(lines(0, 260), "t"), kId, two).ok);
  // 700 + 81 = 781, one pair more than the instance has.
  EXPECT_THROW(zolt::verify_instance_part(zolt::InstanceSource::text("", "t"), kId, {700, 81}), zolt::Error);
  EXPECT_THROW(zolt::verify_instance_part(zolt::InstanceSource::text("", "t"), kId, {781, 0}), zolt::Error);
}

}  // namespace
