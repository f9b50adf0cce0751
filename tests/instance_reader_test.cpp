// SPDX-License-Identifier: MIT
#include "zolt/instance_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/emulator.h"
#include "support/error_message.h"
#include "support/instances.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace {

using zolt::test::TempDir;

// Comparing bits tells -0.0 from 0.0, which == takes for equal.
std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

std::string message_of(const std::function<void()>& read) { return zolt::test::error_message(read); }

// A program's file read back: every pair is the double nearest to its text
// (strtod, correctly rounded, is the independent judge), in both triangles;
// the float form is the float nearest to it (strtof).
TEST(InstanceReader, ReadsAProgramFileAsTheNearestDoubles) {
  TempDir dir;
  const std::string path = (dir / "QORI1_3000.txt").string();
  // The name must fit the text: the identity checked below has type I, 3000 points and tt 1, as
  // the name says. The seed has no place of its own in the name, yet 3000 is expected here, while
  // the three-point files of KnowsWhatTheNameTells expect none.
  zolt::test::write_file(path, zolt::test::streamed_text({zolt::WeightType::I, 3000, 3000u, 1}));
  const zolt::InstanceMatrix m = zolt::read_instance_file(path);
  const zolt::InstanceMatrixF32 f = zolt::read_instance_file_f32(path);
  ASSERT_EQ(m.N, 3000);
  ASSERT_EQ(f.N, 3000);
  EXPECT_EQ(m.copies, 1);
  EXPECT_EQ(m.identity.N, 3000);
  EXPECT_EQ(m.identity.type, zolt::WeightType::I);
  EXPECT_EQ(m.identity.seed, 3000u);
  EXPECT_EQ(m.identity.tt, 1);
  FILE* in = std::fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  int i = 0;
  int j = 0;
  // %15s below stores at most 15 characters and the terminating null, which just fills this array.
  char weight[16];
  std::size_t lines = 0;
  while (std::fscanf(in, "%d %d %15s", &i, &j, weight) == 3) {
    ++lines;
    const double expected = std::strtod(weight, nullptr);
    // The file counts points from 1 and the matrix from 0. Each line holds a pair once, with i <
    // j, so the mirrored cell is checked as well.
    ASSERT_EQ(bits(m(i - 1, j - 1)), bits(expected)) << i << " " << j << " " << weight;
    ASSERT_EQ(bits(m(j - 1, i - 1)), bits(expected)) << i << " " << j << " " << weight;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(f(i - 1, j - 1)),
              std::bit_cast<std::uint32_t>(std::strtof(weight, nullptr)))
        << weight;
    ASSERT_EQ(f(i - 1, j - 1), f(j - 1, i - 1));
  }
  std::fclose(in);
  // fscanf also ends the loop at a line it cannot parse. The count shows that it went through all
  // 4,498,500 pairs.
  EXPECT_EQ(lines, 3000u * 2999u / 2);
  for (int p = 0; p < 3000; ++p) EXPECT_EQ(m(p, p), 0.0);
}

TEST(InstanceReader, AcceptsLineFeedLineEndsTheWidestWeightsAndKeepsNegativeZero) {
  const zolt::InstanceMatrix m =
      zolt::read_instance_text("1   2   -0.00 \n1   3   -10.00 \n2   3   99.99 \n", "lf.txt");
  ASSERT_EQ(m.N, 3);
  // The sign needs signbit, since the comparison with 0.0 on the next line holds for either zero.
  EXPECT_TRUE(std::signbit(m(0, 1)));
  EXPECT_EQ(m(0, 1), 0.0);
  EXPECT_EQ(m(2, 0), -10.0);
  EXPECT_EQ(m(1, 2), 99.99);
  // A weight is padded on the left to five characters after three blanks: 3.08 gets one more
  // blank, while -99.99, already six wide, gets none.
  EXPECT_EQ(zolt::read_instance_text("1   2   -99.99 \r\n").N, 2);
  EXPECT_EQ(zolt::read_instance_text("1   2    3.08 \r\n").N, 2);
}

// Everything else is refused with the line and what was expected. Each
// case is also read from a file on one thread and on several, which must
// tell the same.
TEST(InstanceReader, RejectsMalformedInputAtItsLine) {
  // Each of these lines is 16 bytes long with its CR LF, so ok3.substr(0, 16) in the table is
  // exactly the first line.
  const std::string ok3 = "1   2    3.08 \r\n1   3   -1.49 \r\n2   3    0.50 \r\n";
  std::string five_points_but_the_last;
  for (int i = 1; i <= 4; ++i) {
    for (int j = i + 1; j <= 5; ++j) {
      // Leaves out row 4, whose one pair is 4 5, so nine of the ten lines of five points remain.
      if (i != 4)
        five_points_but_the_last += std::to_string(i) + "   " + std::to_string(j) + "   -10.00 \r\n";
    }
  }
  // Each case gives a text and a part of the message it must cause. The number of points comes
  // from the first row: once 1 2 is followed by another 1 2, there are two points and one line per
  // copy, so a later 1 3 is out of range. The text with the null byte is given its length, as it
  // would otherwise end at that byte. The byte order mark is a literal of its own because the
  // digit 1 right after \xBF would be taken into the escape.
  const std::pair<std::string, std::string> cases[] = {
      {"", "t: empty file; only an instance of one point has no lines (give the number of points, 1"},
      {"1   2    3.08 \r\n1   4    1.00 \r\n",
       "t: line 2: expected the pair 1 3, found 1 4 (a pair is missing)"},
      // Two copies of two points, then a line they cannot hold.
      {"1   2    3.08 \r\n1   2    1.00 \r\n1   3    1.00 \r\n", "t: line 3: point 3 out of range 1 to 2"},
      {"2   3    3.08 \r\n", "t: line 1: expected the pair 1 2, found 2 3"},
      {"1   2    3.08 \r\n1   3   -1.49 \r\n2   4    0.50 \r\n",
       "t: line 3: expected the pair 1 4, found 2 4"},
      {"1   2    3.08 \r\n1   3   -1.49 \r\n1   4   -1.49 \r\n2   3    0.50 \r\n2   9    0.50 \r\n",
       "t: line 5: point 9 out of range 1 to 4"},
      {ok3 + "2   3    0.50 \r\n",
       "t: line 4: expected the pair 1 2 of a new copy, or the end of the file, found 2 3 (3 points end with "
       "the pair 2 3)"},
      {ok3 + "1   2    3.08 \r\n1   3   -1.49 \r\n1   2    3.08 \r\n",
       "t: line 6: expected the pair 2 3, found 1 2 (a new copy begins before this one is whole)"},
      {ok3 + "1   2    3.08 \r\n",
       "t: line 4: the file ends here, inside copy 2; expected the pair 1 3 next, of 3 lines for 3 points"},
      {five_points_but_the_last, "t: line 9: the file ends here; expected the pair 4 5 next, of 10 lines"},
      {"1   2    3.08 \r\n1   3   -1.49 \r\n", "t: line 2: the file ends after the first row"},
      {"1   2    3.08 ", "t: line 1: no line end at the end of the file, after '1   2    3.08 '"},
      {"1   2    3.08 \r", "t: line 1: no line end at the end of the file, after '1   2    3.08 \\r'"},
      {"1   2    3.0 \r\n",
       "t: line 1: expected 'i   j   weight ' with a two-decimal weight, found '1   2    3.0 '"},
      {"1   2    3.081\r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2   3.08 \r\n", "t: line 1: expected 'i   j   weight '"},    // padding short
      {"1   2     3.08 \r\n", "t: line 1: expected 'i   j   weight '"},  // padding long
      {"1   2   1e+01 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2    3,08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"01   2    3.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2   03.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2   -03.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2    3.08\r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2   +3.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2   100.00 \r\n",
       "t: line 1: the weight '100.00' has more than two digits before the point; the format holds at most "
       "99.99"},
      {"1   2   -12345678901234567.00 \r\n",
       "t: line 1: the weight '-12345678901234567.00' has more than two"},
      {"1\t2\t3.08\n",
       "t: line 1: holds a tab, which the format never has (it uses digits, blanks, '-', '.' "
       "and CR LF): '1\\t2\\t3.08'"},
      {"\xEF\xBB\xBF"
       "1   2    3.08 \r\n",
       "t: line 1: starts with a byte order mark (EF BB BF)"},
      {ok3.substr(0, 16) + "1   3   -1.49 \r\r\n", "t: line 2: holds a CR before the line end"},
      {"99999999999   2    3.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {std::string("\0\xff\n", 3), "t: line 1: holds a control byte, which the format never has"},
      {"1   2" + std::string(100, ' ') + "\n", "t: line 1: longer than 64 bytes"},
      {"1   2    3.08 \r\n1   3    3.08 \r\n1   4    3.08 \r\n1   5    3.08 \r\n2   3    3.08 \r\n",
       "t: line 5: the file ends here; expected the pair 2 4 next, of 10 lines for 5 points"},
  };
  TempDir dir;
  const std::string path = (dir / "t").string();
  for (const auto& [text, message] : cases) {
    // The init capture makes t an ordinary variable of the lambda; before C++20 a structured
    // binding could not be captured.
    const std::string streamed = message_of([&, t = text] { zolt::read_instance_text(t, "t"); });
    EXPECT_NE(streamed.find(message), std::string::npos) << streamed << "\nfor " << text;
    zolt::test::write_file(path, text);
    for (unsigned threads : {1u, 3u}) {
      // The options are the copy, counted from 1, the number of points, where 0 leaves it to the
      // file, and the number of threads.
      const std::string read = message_of([&] { zolt::read_instance_file(path, {1, 0, threads}); });
      // The two messages begin with different source names, t and the full path, so only what
      // follows the first colon is compared. This needs a temporary path without a colon.
      EXPECT_EQ(read.substr(read.find(':')), streamed.substr(streamed.find(':'))) << "threads " << threads;
    }
  }
  // The base text itself is accepted, so the cases built on it fail through what was added to
  // them.
  EXPECT_EQ(zolt::read_instance_text(ok3).N, 3);
}

// Past the first 256 KiB, which are read in order to learn the number of
// points, a file is parsed in stretches by the fast line parser, which hands
// only the lines it does not take to the in-order parser: each of them is
// judged there as the in-order reading of the whole text judges it, on one
// thread and on several.
TEST(InstanceReader, MalformedLinesPastTheFirstReadAreToldAsInOrder) {
  const std::string good = zolt::test::streamed_text({zolt::WeightType::I, 300, 4u, 1});
  const int at = 40000;
  const std::size_t start = zolt::test::line_start(good, at);
  ASSERT_GT(start, std::size_t{1} << 18);
  const std::size_t end = zolt::test::line_start(good, at + 1);
  const std::string line = zolt::test::line_of(good, at);    // "i   j   weight " without its line end
  const std::string pair = line.substr(0, line.size() - 6);  // up to the weight field
  ASSERT_EQ(line.substr(pair.size() - 3, 3), "   ") << line;
  const std::string malformed[] = {
      pair + "05.00 \r\n",  // a leading zero
      pair + "00.50 \r\n",
      pair + "-05.00 \r\n",
      pair + " 5.0  \r\n",   // one decimal
      pair + "  .50 \r\n",   // no digit before the point
      pair + " 5.00\r\n",    // no blank after the weight
      pair + " 5.00  \r\n",  // two blanks
      pair + "+5.00 \r\n",
      pair + " 5,00 \r\n",
      pair + " 5.0a \r\n",
      pair + " -5.00 \r\n",
      pair + "--5.00 \r\n",
      pair + "-0.500 \r\n",
      pair + "100.00 \r\n",
      pair + "-100.00 \r\n",
      pair + "  5.00 \r\n",  // padding long
      pair.substr(1) + " 5.00 \r\n",
      "0" + pair + " 5.00 \r\n",  // a point number with a leading zero
      line + "\r\r\n",
      line + "\r",  // a CR alone, then the next line
      line + " \r\n",
  };
  TempDir dir;
  const std::string path = (dir / "QORI1_300.txt").string();
  for (const std::string& bad : malformed) {
    const std::string text = good.substr(0, start) + bad + good.substr(end);
    const std::string streamed = message_of([&] { zolt::read_instance_text(text, "s"); });
    ASSERT_NE(streamed.find(": line " + std::to_string(at)), std::string::npos) << streamed;
    zolt::test::write_file(path, text);
    for (const unsigned threads : {1u, 4u}) {
      const std::string read = message_of([&] { zolt::read_instance_file(path, {1, 0, threads}); });
      EXPECT_EQ(read.substr(read.find(':')), streamed.substr(streamed.find(':'))) << "threads " << threads;
    }
  }
}

// Files of several copies (runs appended), large enough for many stretches
// read in parallel: any copy, the count, and a fault anywhere reported at
// the same line whether read in order or in parallel.
class ReaderOfLargeFiles : public ::testing::Test {
 protected:
  // Both texts are made once for the whole suite. They have the same type, size and seed and
  // differ only in tt, so they can follow each other in a file as copies of 520 points with
  // different weights.
  static void SetUpTestSuite() {
    one_ = new std::string(zolt::test::streamed_text({zolt::WeightType::II, 520, 9u, 2}));
    other_ = new std::string(zolt::test::streamed_text({zolt::WeightType::II, 520, 9u, 3}));
  }
  static void TearDownTestSuite() {
    delete one_;
    delete other_;
  }
  static const std::string& one() { return *one_; }
  static const std::string& other() { return *other_; }

  // Each call overwrites the same file, so a path returned earlier then leads to the new text.
  std::string write(const std::string& text) {
    const std::string path = (dir_ / "QORII2_520.txt").string();
    zolt::test::write_file(path, text);
    return path;
  }

  // googletest makes a new fixture object for each test, so each test has its own directory, while
  // the texts below are shared.
  TempDir dir_;

 private:
  static inline std::string* one_ = nullptr;
  static inline std::string* other_ = nullptr;
};

TEST_F(ReaderOfLargeFiles, ReadsAnyCopyOnAnyNumberOfThreads) {
  // One copy has 134,940 lines. Being longer than 2 MiB, it alone reaches over the seams at 1 and
  // 2 MiB, which the next test also needs for its offsets.
  ASSERT_GT(one().size(), std::size_t{2} << 20);
  // Copy 2 differs from its neighbours, so reading the wrong copy there shows in the weights.
  // Copies 1 and 3 are the same text, and only m.copy tells them apart.
  const std::string path = write(one() + other() + one());
  const zolt::InstanceMatrix expected = zolt::read_instance_text(other(), "other");
  for (unsigned threads : {1u, 2u, 5u}) {
    for (int copy : {1, 2, 3}) {
      const zolt::InstanceMatrix m = zolt::read_instance_file(path, {copy, 0, threads});
      EXPECT_EQ(m.copies, 3);
      EXPECT_EQ(m.copy, copy);
      // As one branch is a temporary, the conditional yields a temporary either way, copying
      // expected when copy is 2. The reference keeps it alive to the end of the loop body.
      const zolt::InstanceMatrix& want = copy == 2 ? expected : zolt::read_instance_text(one(), "one");
      ASSERT_EQ(m.N, 520);
      EXPECT_EQ(std::memcmp(m.weights.data(), want.weights.data(), want.weights.size() * sizeof(double)), 0)
          << "copy " << copy << " threads " << threads;
    }
    EXPECT_EQ(message_of([&] {
                zolt::read_instance_file(path, {4, 0, threads});
              }),
              path + ": holds 3 copies of the instance; copy 4 was asked for");
  }
  const zolt::InstanceMatrix streamed = zolt::read_instance_text(one() + other() + one(), "s", {2, 0, 0});
  EXPECT_EQ(streamed.copies, 3);
  EXPECT_EQ(std::memcmp(streamed.weights.data(), expected.weights.data(), expected.weights.size() * 8), 0);
}

// With same_copies every copy must be copy 1 again, weight for weight: the
// first that departs is told at its line and pair, whether read in order or
// in parallel, a file or a stream; whole copies of one instance pass, and
// any copy asked for is copy 1's weights.
TEST_F(ReaderOfLargeFiles, SameCopiesTellsTheFirstCopyThatIsNotCopyOneAgain) {
  const std::uint64_t pairs = zolt::pair_count(520);
  // Where the two instances' texts first differ: the line and its pair.
  std::size_t at = 0;
  std::uint64_t line = 1;
  for (; one().compare(at, one().find('\n', at) - at, other(), at, other().find('\n', at) - at) == 0; ++line)
    at = one().find('\n', at) + 1;
  std::istringstream first_differing(one().substr(at, 20));
  std::string i, j;
  first_differing >> i >> j;
  const zolt::InstanceMatrix want = zolt::read_instance_text(one(), "one");
  // Copy 1 again but for one line deep inside, in a later stretch, which
  // takes the other instance's weight.
  // Line k (from 1) of a text with its line end, and where it starts.
  const auto line_at = [](const std::string& text, std::uint64_t k) {
    std::size_t start = 0;
    for (std::uint64_t n = 1; n < k; ++n) start = text.find('\n', start) + 1;
    return std::pair{start, text.substr(start, text.find('\n', start) + 1 - start)};
  };
  std::uint64_t deep = 100000;
  while (line_at(one(), deep).second == line_at(other(), deep).second) ++deep;
  std::string changed = one();
  const auto [deep_at, deep_text] = line_at(one(), deep);
  changed.replace(deep_at, deep_text.size(), line_at(other(), deep).second);
  std::istringstream deep_line(line_at(other(), deep).second);
  std::string di, dj;
  deep_line >> di >> dj;
  struct Case {
    std::string text;
    std::string fault;  // "" for none
  };
  const Case cases[] = {
      {one() + one() + one(), ""},
      {one() + one() + other(), "line " + std::to_string(2 * pairs + line) +
                                    ": copy 3 is not copy 1 again: it gives the pair " + i + " " + j +
                                    " another weight; the copies of a file are of one instance"},
      {one() + other() + one(), "line " + std::to_string(pairs + line) +
                                    ": copy 2 is not copy 1 again: it gives the pair " + i + " " + j +
                                    " another weight; the copies of a file are of one instance"},
      {one() + one() + changed, "line " + std::to_string(2 * pairs + deep) +
                                    ": copy 3 is not copy 1 again: it gives the pair " + di + " " + dj +
                                    " another weight; the copies of a file are of one instance"},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.text);
    for (unsigned threads : {1u, 2u, 5u}) {
      for (const bool stream : {false, true}) {
        SCOPED_TRACE(testing::Message() << "threads " << threads << (stream ? ", a stream" : ", a file"));
        zolt::ReadOptions o{3, 0, threads};
        o.same_copies = true;
        zolt::InstanceMatrix m;
        const std::string name = stream ? "s" : path;
        const std::string told = message_of([&] {
          m = stream ? zolt::read_instance_text(c.text, name, o) : zolt::read_instance_file(path, o);
        });
        if (!c.fault.empty()) {
          EXPECT_EQ(told, name + ": " + c.fault);
          continue;
        }
        EXPECT_EQ(told, "(no error)");
        EXPECT_EQ(m.copies, 3);
        EXPECT_EQ(m.copy, 3);
        ASSERT_EQ(m.weights.size(), want.weights.size());
        EXPECT_EQ(std::memcmp(m.weights.data(), want.weights.data(), want.weights.size() * sizeof(double)),
                  0);
        o.copy = 4;
        EXPECT_EQ(message_of([&] {
                    stream ? zolt::read_instance_text(c.text, name, o) : zolt::read_instance_file(path, o);
                  }),
                  name + ": holds 3 copies of the instance; copy 4 was asked for");
      }
    }
  }
}

TEST_F(ReaderOfLargeFiles, TellsEveryFaultAtTheSameLineOnAnyNumberOfThreads) {
  const std::string two = one() + other();
  // Offsets at and around the stretch seams of 1 MiB, and elsewhere.
  for (const std::size_t near : {std::size_t{1} << 20, (std::size_t{1} << 20) + 7, (std::size_t{2} << 20) - 1,
                                 one().size(), one().size() + 40, two.size() - 20}) {
    // At one().size() this is the first line of the second copy, since the byte before it is a
    // line feed. At two.size() - 20 it is the last line, whose shortest form, with points 519 and
    // 520 and a five-character weight, takes 20 bytes.
    const std::size_t line = two.rfind('\n', near - 1) + 1;  // a line start at or before `near`
    const std::size_t next = two.find('\n', line) + 1;
    // Each text has one fault that starts at the chosen line. The changed byte keeps the length,
    // so the lines after it stay where they were, while the others shift the rest of the text
    // against the seams or end it early.
    const std::string damaged[] = {
        two.substr(0, line) + two.substr(next),                          // a line missing
        two.substr(0, next) + two.substr(line),                          // a line repeated
        two.substr(0, line + 5) + "x" + two.substr(line + 6),            // a byte changed
        two.substr(0, line) + "\n" + two.substr(line),                   // an empty line
        two.substr(0, line + 3),                                         // cut
        two.substr(0, line) + std::string(200, '7') + two.substr(line),  // a long line
    };
    for (const std::string& text : damaged) {
      const std::string streamed = message_of([&] { zolt::read_instance_text(text, "s"); });
      // Makes sure that the text is refused at all. Without a colon in the result, find would
      // return npos and substr below would throw std::out_of_range.
      ASSERT_NE(streamed, "(no error)");
      const std::string path = write(text);
      for (unsigned threads : {1u, 4u}) {
        const std::string read = message_of([&] { zolt::read_instance_file(path, {1, 0, threads}); });
        EXPECT_EQ(read.substr(read.find(':')), streamed.substr(streamed.find(':')))
            << "near " << near << ", threads " << threads;
      }
    }
  }
}

TEST(InstanceReader, TakesThePointsWhenTheFileCannotTellThem) {
  // An empty text is a whole instance of one point, having no pairs, but only the caller can say
  // so. Without the 1 in the options the same text is refused as an empty file.
  const zolt::InstanceMatrix one = zolt::read_instance_text("", "empty", {1, 1, 0});
  EXPECT_EQ(one.N, 1);
  ASSERT_EQ(one.weights.size(), 1u);
  EXPECT_EQ(one(0, 0), 0.0);
  const std::string ok3 = "1   2    3.08 \r\n1   3   -1.49 \r\n2   3    0.50 \r\n";
  EXPECT_EQ(zolt::read_instance_text(ok3, "t", {1, 3, 0}).N, 3);
  const std::pair<zolt::ReadOptions, std::string> refused[] = {
      {{1, 4, 0}, "t: line 3: expected the pair 1 4, found 2 3 (a pair is missing)"},
      {{1, 2, 0}, "t: line 2: point 3 out of range 1 to 2"},
      {{1, 1, 0}, "t: line 1: point 2 out of range 1 to 1"},
      {{0, 0, 0}, "t: copy 0 asked for; copies are counted from 1"},
      {{1, -1, 0}, "t: -1 points asked for; 1 or more, or 0"},
  };
  for (const auto& [options, message] : refused) {
    EXPECT_EQ(message_of([&, o = options] { zolt::read_instance_text(ok3, "t", o); }), message);
  }
  EXPECT_EQ(message_of([] {
              zolt::read_instance_text("", "e", {1, 3, 0});
            }),
            "e: empty file, where 3 points take 3 lines");
}

TEST(InstanceReader, ReadsDescriptorsStreamsPipesAndFifosWithoutBlocking) {
  const std::string text = zolt::test::streamed_text({zolt::WeightType::I, 300, 5u, 1});
  const zolt::InstanceMatrix want = zolt::read_instance_text(text, "want");
  auto same = [&](const zolt::InstanceMatrix& m) {
    // The size is checked first because memcmp reads 300 * 300 doubles from both matrices, which
    // would run past the end of a smaller one.
    return m.N == 300 && std::memcmp(m.weights.data(), want.weights.data(), want.weights.size() * 8) == 0;
  };
  std::istringstream in(text);
  // The same matrix is used for the sources below, so read_instance must also cope with one that
  // is already filled.
  zolt::InstanceMatrix m;
  zolt::read_instance(zolt::InstanceSource::stream(in, "stream"), m);
  EXPECT_TRUE(same(m));

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The 44,850 lines take over 700 KB, more than a pipe holds by default, so the writes must run
  // beside the reader. Writing first and reading afterwards on one thread would block for good.
  std::thread writer([&] {
    for (std::size_t at = 0; at < text.size();) {
      // A write may take fewer bytes than offered, so the position moves by what it returned.
      // Pieces of at most 4096 bytes also make the reader put lines together across reads.
      const ssize_t n = ::write(fds[1], text.data() + at, std::min<std::size_t>(4096, text.size() - at));
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
  });
  zolt::read_instance(zolt::InstanceSource::descriptor(fds[0], "pipe"), m);
  // The read end is closed only after the writer is done, as a write to a pipe without a reader
  // raises SIGPIPE.
  writer.join();
  ::close(fds[0]);
  EXPECT_TRUE(same(m));

  TempDir dir;
  const std::string fifo = (dir / "QORI1_300.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer: the open does not wait for one, and a FIFO that no one
  // writes to is said to be one, not read as an empty file.
  EXPECT_EQ(message_of([&] { zolt::read_instance_file(fifo); }),
            "cannot read " + fifo + ": no writer opened the FIFO within 1 second");
  // With a writer, the FIFO is read as a stream to its end. (A reader end
  // held open first lets the writer's open return, so that the reader
  // under test surely finds the writer there.)
  const int held = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // A read-only open with O_NONBLOCK returns at once even without a writer. This descriptor is
  // never read from, so it takes no bytes from the reader under test.
  ASSERT_GE(held, 0);
  std::promise<void> opened;
  std::thread fifo_writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    // Set even when the open failed, so the wait below cannot hang; the thread then returns
    // without writing.
    opened.set_value();
    if (fd < 0) return;
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  // Only the open is waited for, not the writes: the text is larger than the FIFO holds by
  // default, so the writer needs the reader below to finish.
  opened.get_future().wait();
  m = zolt::read_instance_file(fifo);
  fifo_writer.join();
  ::close(held);
  EXPECT_TRUE(same(m));
}

TEST(InstanceReader, DecompressesGzipAndZstdFromAnySource) {
  const std::string text = zolt::test::streamed_text({zolt::WeightType::II, 200, 8u, 4});
  const zolt::InstanceMatrix want = zolt::read_instance_text(text, "want");
  TempDir dir;
  for (const std::string& packed :
       {zolt::test::gzip(text), zolt::test::gzip(text.substr(0, 1000)) + zolt::test::gzip(text.substr(1000)),
        zolt::test::zstd(text),
        // A skippable frame first, as pzstd writes; zero bytes after the gzip
        // data, which gzip ignores.
        std::string("\x50\x2a\x4d\x18\x04\x00\x00\x00"
                    "abcd",
                    12) +
            zolt::test::zstd(text),
        zolt::test::gzip(text) + std::string(5, '\0')}) {
    const std::string path = (dir / "QORII4_200.txt.z").string();
    zolt::test::write_file(path, packed);
    const zolt::InstanceMatrix from_file = zolt::read_instance_file(path);
    const zolt::InstanceMatrix from_text = zolt::read_instance_text(packed, "z");
    for (const auto* m : {&from_file, &from_text}) {
      ASSERT_EQ(m->N, 200);
      EXPECT_EQ(std::memcmp(m->weights.data(), want.weights.data(), want.weights.size() * 8), 0);
    }
  }
  const std::string g = zolt::test::gzip(text);
  const std::string z = zolt::test::zstd(text);
  std::string damaged = g;
  damaged[3] = '\xff';  // header flags no gzip data has
  // A single-segment frame whose 8-byte content size, and so its window,
  // is beyond 2^63 (found by the fuzzer: the advice's window log ran past
  // 63 bits).
  const std::string huge_window("\x28\xb5\x2f\xfd\xe0\x01\0\0\0\0\0\0\x91\xff\xff\xf7\0\x29\0\0\x33\x10\0\0",
                                24);
  const std::pair<std::string, std::string> refused[] = {
      {g.substr(0, g.size() / 2), "z: the gzip data is cut short"},
      {z.substr(0, z.size() / 2), "z: the zstd data is cut short"},
      {damaged, "z: the gzip data is damaged"},
      {g + "trailing", "z: the gzip data is damaged"},
      {g + std::string(3, '\0') + "x", "z: the gzip data is damaged (zero bytes, then other data)"},
      {huge_window,
       "z: the zstd data needs a window larger than the maximum (10448351135499550721 > 134217728 bytes); no "
       "zstd window is that large"},
  };
  for (const auto& [bytes, message] : refused) {
    const std::string got = message_of([&, b = bytes] { zolt::read_instance_text(b, "z"); });
    EXPECT_EQ(got.substr(0, message.size()), message) << got;
  }
  // The window refused is told apart from other damage, with what it asks
  // for, so that a caller can give its own advice.
  try {
    zolt::read_instance_text(huge_window, "z");
    ADD_FAILURE() << "read";
  } catch (const zolt::ZstdWindowTooLarge& e) {
    EXPECT_EQ(e.window(), 10448351135499550721U);
    EXPECT_EQ(
        e.reason(),
        "z: the zstd data needs a window larger than the maximum (10448351135499550721 > 134217728 bytes)");
  }
}

// Unused under the sanitizers, which need more address space than a limit
// leaves them.
[[maybe_unused]] std::string in_child_with_address_space(rlim_t bytes,
                                                         const std::function<std::string()>& body) {
  // The child runs body under the limit and sends the result through this pipe. The limit has to
  // be set in a process of its own, because an unprivileged one cannot raise its hard limit again.
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
    const std::string result = body();
    [[maybe_unused]] const ssize_t n = ::write(fds[1], result.data(), result.size());
    // Leaves without running destructors or exit handlers, so the child does not clean up objects
    // that it has as copies of the parent's, such as the test's TempDir.
    std::_Exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buffer[4096];
  // Reads until the end of the pipe, which comes only because the parent has closed its own write
  // end. Reading goes before waitpid, as a child with a result larger than the pipe holds would
  // otherwise wait for the parent for ever.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // If the child dies before it writes, this is empty and the caller's comparison fails.
  return result;
}

// A sparse file claims many points but holds a few bytes: memory follows
// what is read, so the fault is told at its line, in a process that could
// not even take the matrix the size would suggest.
TEST(InstanceReader, SparseFileCannotMakeItAllocate) {
  TempDir dir;
  const std::string path = (dir / "QORI1_11500.txt").string();
  std::string row;
  // The whole first row of 11500 points is 11499 lines, enough for the reader to take the file for
  // one of that size.
  for (int j = 2; j <= 11500; ++j) row += "1   " + std::to_string(j) + "    1.00 \r\n";
  zolt::test::write_file(path, row);
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_blocks counts units of 512 bytes. More than 64 MiB on disk means that the zeros were really
  // stored.
  if (st.st_blocks * 512 > (off_t{64} << 20)) GTEST_SKIP() << "this file system holds no holes";
  const std::string expected = path + ": line 11500: longer than 64 bytes";
  auto read = [&] { return message_of([&] { zolt::read_instance_file(path); }); };
#ifndef ZOLT_SANITIZED
  // The matrix of 11500 points alone would take 1 GiB.
  EXPECT_EQ(in_child_with_address_space(std::size_t{512} << 20, read).substr(0, expected.size()), expected);
#endif
  EXPECT_EQ(read().substr(0, expected.size()), expected);
}

#ifndef ZOLT_SANITIZED
// The address space this process uses now.
std::size_t address_space_in_use() {
  // The first field of statm is the size of the address space in pages. If it cannot be read, the
  // result is 0.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (f != nullptr) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A matrix that the memory left cannot hold is a zolt::Error at the line
// that asked for it, not std::bad_alloc.
TEST(InstanceReader, MatrixThatCannotBeTakenIsAnError) {
  if (zolt::test::kNoAddressLimit != nullptr) GTEST_SKIP() << zolt::test::kNoAddressLimit;
  TempDir dir;
  const std::string path = (dir / "QORI1_3000.txt").string();
  zolt::test::write_file(path, zolt::test::streamed_text({zolt::WeightType::I, 3000, 3000u, 1}));
  // The matrix needs 3000 * 3000 * 8 = 72,000,000 bytes, 68 whole MiB, and the limit leaves 32 MiB
  // beyond the present use. The file, with over 4 million lines of at least 16 bytes, would not
  // fit in that either. With one thread, no further stacks count against the limit.
  const std::string message =
      in_child_with_address_space(address_space_in_use() + (std::size_t{32} << 20), [&] {
        return message_of([&] { zolt::read_instance_file(path, {1, 0, 1}); });
      });
  EXPECT_EQ(message, path + ": line 3000: out of memory for the 68 MiB matrix of 3000 points");
}
#endif

// What a file's name tells is kept with the matrix, where it fits the file.
TEST(InstanceReader, KnowsWhatTheNameTells) {
  TempDir dir;
  const std::string small = "1   2    3.08 \r\n1   3   -1.49 \r\n2   3    0.50 \r\n";
  struct Case {
    std::string name;
    std::optional<zolt::WeightType> type;
    std::optional<std::uint32_t> seed;
    std::optional<int> tt;
  };
  const Case cases[] = {
      {"QORII4_3.txt", zolt::WeightType::II, std::nullopt, 4},
      {"QORI9_3.txt.gz", zolt::WeightType::I, std::nullopt, 9},
      {"QORII4_3-s7.txt", zolt::WeightType::II, 7u, 4},
      {"QORI2_3-s0.txt.gz", zolt::WeightType::I, 0u, 2},
      {"QORI9_4-s7.txt", std::nullopt, std::nullopt, std::nullopt},
      {"QORI9_4.txt", std::nullopt, std::nullopt, std::nullopt},  // the name's N is not the file's
      {"X1_3.txt", std::nullopt, std::nullopt, std::nullopt},
      {"data.txt", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    zolt::test::write_file(path, c.name.find(".gz") != std::string::npos ? zolt::test::gzip(small) : small);
    const zolt::InstanceMatrix m = zolt::read_instance_file(path);
    EXPECT_EQ(m.identity.N, 3) << c.name;
    EXPECT_EQ(m.identity.type, c.type) << c.name;
    EXPECT_EQ(m.identity.seed, c.seed) << c.name;
    EXPECT_EQ(m.identity.tt, c.tt) << c.name;
  }
}

TEST(InstanceReader, FileThatCannotBeRead) {
  EXPECT_EQ(message_of([] { zolt::read_instance_file("/nonexistent/QORI1_3000.txt"); }),
            "cannot read /nonexistent/QORI1_3000.txt: No such file or directory");
  // On Linux a directory can be opened for reading and only reading it fails, so an open that
  // succeeds is not enough to go on.
  TempDir dir;
  EXPECT_EQ(message_of([&] { zolt::read_instance_file(dir.path().string()); }),
            "cannot read " + dir.path().string() + ": Is a directory");
}

}  // namespace
