// SPDX-License-Identifier: MIT
#include "zolt/subset_score.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/error_message.h"
#include "support/instances.h"
#include "zolt/error.h"
#include "zolt/make_instance.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;
using zolt::test::error_message;

const InstanceId kId{WeightType::I, 40, 3000u, 2};

// The weights of the text, keyed by the pair of point numbers from 1, in
// hundredths read off the digits: apart from the library.
std::map<std::pair<int, int>, std::int64_t> text_weights(const std::string& text) {
  std::map<std::pair<int, int>, std::int64_t> w;
  std::istringstream lines(text);
  int i = 0;
  int j = 0;
  std::string weight;
  while (lines >> i >> j >> weight) {
    weight.erase(weight.find('.'), 1);
    w[{i, j}] = std::stoll(weight);
  }
  return w;
}

// Of the points from 1.
std::int64_t text_total(const std::map<std::pair<int, int>, std::int64_t>& w,
                        const std::vector<int>& points) {
  std::int64_t total = 0;
  for (const int a : points) {
    for (const int b : points) {
      if (a < b) total += w.at({a, b});
    }
  }
  return total;
}

// Subset files of every shape against the sum of the text's weights: one
// point, a few with comments and blanks of every kind, all points; and
// the faults each names by its line.
TEST(SubsetScore, FilesAgainstTheTextsSums) {
  const std::string text = zolt::test::plain_instance_text(kId);
  const auto weights = text_weights(text);
  const zolt::InstanceMatrixI16 m = zolt::make_instance_i16(kId);
  std::string all;
  std::vector<int> every;
  for (int p = 40; p >= 1; --p) {
    all += std::to_string(p) + (p % 7 == 0 ? "\n" : "\t");
    every.push_back(p);
  }
  struct Case {
    std::string file;
    std::vector<int> points;  // from 1
  };
  const Case cases[] = {
      {"17\n", {17}},
      {"# best found\n3 40  12\r\n# and\n\n7 # last\n", {3, 40, 12, 7}},
      {"1 2", {1, 2}},
      {all, every},
  };
  for (const Case& c : cases) {
    const zolt::SubsetScore s = zolt::score_subset(m, zolt::parse_subset(c.file, "s.txt", kId.N));
    const std::int64_t want = text_total(weights, c.points);
    EXPECT_EQ(s.points, static_cast<int>(c.points.size())) << c.file;
    EXPECT_EQ(s.hundredths, want) << c.file;
    // The fraction in lowest terms equals want / (100 k).
    EXPECT_EQ(s.per_point_numerator * 100 * s.points, want * s.per_point_denominator) << c.file;
    EXPECT_GT(s.per_point_denominator, 0);
  }
  struct Fault {
    std::string file;
    std::string message;
  };
  const Fault faults[] = {
      {"", "s.txt: the subset is empty: no point is listed"},
      {"# only a comment\n  \n", "s.txt: the subset is empty: no point is listed"},
      {"1 2\n0\n", "s.txt: line 2: point 0 is not one of the 40 points (1 to 40)"},
      {"41", "s.txt: line 1: point 41 is not one of the 40 points (1 to 40)"},
      {"3\n\n5 3", "s.txt: line 3: point 3 is listed twice (first on line 1)"},
      {"1 -2", "s.txt: line 1: '-2' is not a point number"},
      {"1 2.0", "s.txt: line 1: '2.0' is not a point number"},
      {"1,2", "s.txt: line 1: '1,2' is not a point number"},
      {"99999999999", "s.txt: line 1: '99999999999' is not a point number"},
  };
  for (const Fault& f : faults) {
    try {
      zolt::parse_subset(f.file, "s.txt", kId.N);
      ADD_FAILURE() << "accepted: " << f.file;
    } catch (const zolt::Error& e) {
      EXPECT_EQ(std::string(e.what()), f.message);
    }
  }
}

// Points from 0, as C++ and Python callers give them, are checked too.
TEST(SubsetScore, PointListsAreChecked) {
  const zolt::InstanceMatrixI16 m = zolt::make_instance_i16(kId);
  EXPECT_THROW(zolt::score_subset(m, {}), zolt::Error);
  EXPECT_THROW(zolt::score_subset(m, {0, 40}), zolt::Error);
  EXPECT_THROW(zolt::score_subset(m, {-1}), zolt::Error);
  EXPECT_THROW(zolt::score_subset(m, {5, 5}), zolt::Error);
  EXPECT_EQ(zolt::score_subset(m, {39}).hundredths, 0);
}

// The texts and the claims at the precision they were written with; a tie
// matches either neighbour.
TEST(SubsetScore, TextsAndClaims) {
  zolt::SubsetScore s;
  s.points = 8;
  s.hundredths = -1234;  // -12.34 over 8 points: -1.5425 exactly, a tie at 3 decimals
  s.per_point_numerator = -617;
  s.per_point_denominator = 400;
  EXPECT_EQ(s.weight_text(), "-12.34");
  EXPECT_EQ(s.per_point_text(), "-1.542500");
  EXPECT_EQ(s.per_point_text(3), "-1.542");
  EXPECT_EQ(s.per_point_text(2), "-1.54");
  EXPECT_EQ(s.per_point_text(0), "-2");
  struct Claim {
    zolt::ScoreQuantity quantity;
    std::string claim;
    bool matches;
    std::string actual;
  };
  using Q = zolt::ScoreQuantity;
  const Claim claims[] = {
      {Q::weight, "-12.34", true, "-12.34"},
      {Q::weight, "-12.3", true, "-12.3"},
      {Q::weight, "-12", true, "-12"},
      {Q::weight, "-12.35", false, "-12.34"},
      {Q::weight, "12.34", false, "-12.34"},
      {Q::weight, "-012.340", true, "-12.340"},
      {Q::per_point, "-1.54", true, "-1.54"},
      {Q::per_point, "-1.542", true, "-1.542"},
      {Q::per_point, "-1.543", true, "-1.542"},
      {Q::per_point, "-1.541", false, "-1.542"},
      {Q::per_point, "-1.5425", true, "-1.5425"},
      {Q::per_point, "-1.6", false, "-1.5"},
  };
  for (const Claim& c : claims) {
    const zolt::ClaimCheck check = zolt::check_claim(s, c.quantity, c.claim);
    EXPECT_EQ(check.matches, c.matches) << c.claim;
    EXPECT_EQ(check.actual, c.actual) << c.claim;
  }
  zolt::SubsetScore zero;
  zero.points = 1;
  EXPECT_TRUE(zolt::check_claim(zero, Q::weight, "-0.00").matches);
  EXPECT_EQ(zero.weight_text(), "0.00");
  for (const char* bad : {"", "-", "1.", ".5", "1e3", "1,5", "--1", "0x10"})
    EXPECT_THROW(zolt::check_claim(s, Q::weight, bad), zolt::Error) << bad;
}

// The one reading of a claim, that zolt score --claim and zolt.score(claim=)
// both take: the quantity's name, '=', a decimal number, nothing else.
TEST(SubsetScore, ParsesAClaimAsWritten) {
  using Q = zolt::ScoreQuantity;
  struct Good {
    const char* text;
    Q quantity;
    const char* value;
  };
  for (const Good& g :
       {Good{"weight=-1234.56", Q::weight, "-1234.56"}, Good{"per-point=2.47", Q::per_point, "2.47"},
        Good{"weight=+007", Q::weight, "+007"}}) {
    const zolt::Claim c = zolt::parse_claim(g.text);
    EXPECT_EQ(c.quantity, g.quantity) << g.text;
    EXPECT_EQ(c.value, g.value) << g.text;
    EXPECT_EQ(std::string(zolt::claim_name(c.quantity)) + "=" + c.value, g.text);
  }
  for (const char* bad : {"size=3", "weight", "weight=", "=1.5", "Weight=1", "weight =1", "per_point=1",
                          "weight=1=2", "weight=1e3", "per-point=abc", "weight=1.5 ", "weight=\x1b[2J"}) {
    std::string told(1, '\'');  // appended: g++ 12 warns falsely on "'" + text
    told += zolt::printable(bad);
    told += "' is not weight=VALUE or per-point=VALUE, VALUE a decimal number such as -1234.56";
    EXPECT_EQ(error_message([&] { zolt::parse_claim(bad); }), told);
  }
}

}  // namespace
