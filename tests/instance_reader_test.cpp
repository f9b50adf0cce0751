#include "zolt/instance_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "support/instances.h"
#include "support/temp_dir.h"
#include "zolt/error.h"

namespace {

using zolt::test::TempDir;

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// A program's file read back: every pair is the double nearest to its text
// (strtod, correctly rounded, is the independent judge), in both triangles.
TEST(InstanceReader, ReadsAProgramFileAsTheNearestDoubles) {
  TempDir dir;
  const std::string path = (dir / "QORI1_3000.txt").string();
  zolt::test::append_instance_file(path, {zolt::WeightType::I, 3000, 3000, 1});
  const zolt::InstanceMatrix m = zolt::read_instance_file(path);
  ASSERT_EQ(m.N, 3000);
  FILE* in = std::fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  int i = 0;
  int j = 0;
  char weight[16];
  std::size_t lines = 0;
  while (std::fscanf(in, "%d %d %15s", &i, &j, weight) == 3) {
    ++lines;
    const double expected = std::strtod(weight, nullptr);
    ASSERT_EQ(bits(m(i - 1, j - 1)), bits(expected)) << i << " " << j << " " << weight;
    ASSERT_EQ(bits(m(j - 1, i - 1)), bits(expected)) << i << " " << j << " " << weight;
  }
  std::fclose(in);
  EXPECT_EQ(lines, 3000u * 2999u / 2);
  for (int p = 0; p < 3000; ++p) EXPECT_EQ(m(p, p), 0.0);
}

TEST(InstanceReader, AcceptsLineFeedLineEndsAndKeepsNegativeZero) {
  const zolt::InstanceMatrix m =
      zolt::read_instance_text("1   2   -0.00 \n1   3   -10.00 \n2   3    5.13 \n", "lf.txt");
  ASSERT_EQ(m.N, 3);
  EXPECT_TRUE(std::signbit(m(0, 1)));
  EXPECT_EQ(m(0, 1), 0.0);
  EXPECT_EQ(m(2, 0), -10.0);
  EXPECT_EQ(m(1, 2), 5.13);
  EXPECT_EQ(zolt::read_instance_text("1   2    3.08 \r\n").N, 2);
}

// Everything else is refused with the line and what was expected.
TEST(InstanceReader, RejectsMalformedInput) {
  const std::string ok3 = "1   2    3.08 \r\n1   3   -1.49 \r\n2   3    0.50 \r\n";
  std::string five_points_but_the_last;
  for (int i = 1; i <= 4; ++i) {
    for (int j = i + 1; j <= 5; ++j) {
      if (i != 4)
        five_points_but_the_last += std::to_string(i) + "   " + std::to_string(j) + "   -10.00 \r\n";
    }
  }
  const std::pair<std::string, std::string> cases[] = {
      {"", "t: empty file"},
      {"1   2    3.08 \r\n1   4    1.00 \r\n",
       "t: line 2: expected the pair 1 3, found 1 4 (a pair is missing)"},
      {"1   2    3.08 \r\n1   2    1.00 \r\n",
       "t: line 2: expected the pair 1 3, found 1 2 (a pair repeated"},
      {"2   3    3.08 \r\n", "t: line 1: expected the pair 1 2, found 2 3"},
      {"1   2    3.08 \r\n1   3   -1.49 \r\n2   4    0.50 \r\n",
       "t: line 3: expected the pair 1 4, found 2 4"},
      {"1   2    3.08 \r\n1   3   -1.49 \r\n1   4   -1.49 \r\n2   3    0.50 \r\n2   9    0.50 \r\n" + ok3 +
           ok3,
       "t: line 5: point 9 out of range 1 to 4"},
      {ok3 + "2   3    0.50 \r\n", "t: line 4: more lines than the 3 pairs of 3 points"},
      {five_points_but_the_last, "t: line 9: the file ends here; expected the pair 4 5 next, of 10 lines"},
      {"1   2    3.08 \r\n1   3   -1.49 \r\n1   4   -1.49 \r\n2   3    0.50 \r\n",
       "t: line 4: the first row gives 4 points, whose 6 lines need at least 90 bytes; the file has 64"},
      {"1   2    3.08 \r\n1   3   -1.49 \r\n", "t: line 2: the file ends after the first row"},
      {"1   2    3.08 ", "t: line 1: no line end at the end of the file"},
      {"1   2    3.08 \r", "t: line 1: no line end"},
      {"1   2    3.0 \r\n",
       "t: line 1: expected 'i   j   weight ' with a two-decimal weight, found '1   2    3.0 '"},
      {"1   2    3.081\r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2   3.08 \r\n", "t: line 1: expected 'i   j   weight '"},    // padding short
      {"1   2     3.08 \r\n", "t: line 1: expected 'i   j   weight '"},  // padding long
      {"1   2   1e+01 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2    3,08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"01   2    3.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2   03.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {"1   2    3.08\r\n", "t: line 1: expected 'i   j   weight '"},
      {"1\t2\t3.08\n",
       "t: line 1: expected 'i   j   weight ' with a two-decimal weight, found '1\\x092\\x093.08'"},
      {"99999999999   2    3.08 \r\n", "t: line 1: expected 'i   j   weight '"},
      {std::string("\0\xff\n", 3), "found '\\x00\\xff'"},
      {"1   2" + std::string(100, ' ') + "\n", "t: line 1: longer than 64 bytes"},
      {"1   2    3.08 \r\n1   3    3.08 \r\n1   4    3.08 \r\n1   5    3.08 \r\n2   3    3.08 \r\n",
       "t: line 5: the first row gives 5 points, whose 10 lines need at least 150 bytes; the file has 80"},
  };
  for (const auto& [text, message] : cases) {
    try {
      zolt::read_instance_text(text, "t");
      ADD_FAILURE() << "accepted " << text;
    } catch (const zolt::Error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what() << "\nfor " << text;
    }
  }
  EXPECT_EQ(zolt::read_instance_text(ok3).N, 3);
}

TEST(InstanceReader, FileThatCannotBeRead) {
  EXPECT_THROW(zolt::read_instance_file("/nonexistent/QORI1_3000.txt"), zolt::Error);
  TempDir dir;
  try {
    zolt::read_instance_file(dir.path().string());
    ADD_FAILURE() << "read a folder";
  } catch (const zolt::Error& e) {
    EXPECT_EQ(std::string(e.what()), dir.path().string() + ": not a regular file");
  }
}

}  // namespace
