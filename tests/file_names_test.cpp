// SPDX-License-Identifier: MIT
#include "zolt/file_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zolt/fixed_builds.h"

namespace {

using zolt::WeightType;

// A name is the prefix, the instance number, an underscore, the number of points and the
// extension, which is ".txt" unless another is given.
TEST(FileNames, Made) {
  EXPECT_EQ(zolt::instance_file_name(zolt::file_prefix(WeightType::I), 1, 3000), "QORI1_3000.txt");
  EXPECT_EQ(zolt::instance_file_name(zolt::file_prefix(WeightType::II), 10, 5000), "QORII10_5000.txt");
  EXPECT_EQ(zolt::instance_file_name("X", 12, 1, ".npy"), "X12_1.npy");
}

// The four builds can share a folder: their forty names are all different,
// and each reads back as the instance it holds.
TEST(FileNames, TheFortyNamesOfTheFixedBuildsDifferAndReadBack) {
  // A set keeps equal names once, so its size falls below 4 * 10 = 40 as soon as two builds
  // produce the same name.
  std::set<std::string> names;
  for (const zolt::Build& b : zolt::kBuilds) {
    for (int tt = 1; tt <= zolt::kInstancesPerRun; ++tt) {
      const std::string name = zolt::instance_file_name(zolt::file_prefix(b.type), tt, b.N);
      names.insert(name);
      const auto parsed = zolt::parse_instance_file_name(name);
      // Ends the test on a name that cannot be read, because the lines below dereference the
      // result.
      ASSERT_TRUE(parsed.has_value()) << name;
      EXPECT_EQ(parsed->prefix, zolt::file_prefix(b.type)) << name;
      EXPECT_EQ(parsed->tt, tt) << name;
      EXPECT_EQ(parsed->N, b.N) << name;
    }
  }
  EXPECT_EQ(names.size(), 40u);
}

TEST(FileNames, Parsed) {
  struct Case {
    const char* name;
    const char* given_prefix;  // nullptr: none
    bool ok;
    const char* prefix;
    int tt;
    int N;
  };
  // Without a given prefix, all the digits right before the underscore are the instance number, so
  // X25 is instance 25 of "X"; with the prefix "X2" only the 5 is left. The prefix may be empty,
  // and a leading zero is accepted, so "QORI01" reads as instance 1. 99999999999 does not fit in
  // an int and gives no result rather than a wrapped number.
  const Case cases[] = {
      {"QORII4_5000.txt", nullptr, true, "QORII", 4, 5000},
      {"QORI10_3000.txt", nullptr, true, "QORI", 10, 3000},
      {"X25_100.txt", nullptr, true, "X", 25, 100},
      {"X25_100.txt", "X2", true, "X2", 5, 100},  // a given prefix may end in digits
      {"X25_100.txt", "Y", false, "", 0, 0},
      {"7_20.txt", nullptr, true, "", 7, 20},
      {"QORI01_3000.txt", nullptr, true, "QORI", 1, 3000},
      {"QORI_3000.txt", nullptr, false, "", 0, 0},
      {"QORI1_.txt", nullptr, false, "", 0, 0},
      {"QORI1_3000", nullptr, false, "", 0, 0},
      {"QORI1_3000.txt.gz", nullptr, false, "", 0, 0},
      {"QORI1_3000.npy", nullptr, false, "", 0, 0},
      {"QORI1_-3000.txt", nullptr, false, "", 0, 0},
      {"QORI1_3x00.txt", nullptr, false, "", 0, 0},
      {"QORI1_99999999999.txt", nullptr, false, "", 0, 0},
      {"download.txt", nullptr, false, "", 0, 0},
      {".txt", nullptr, false, "", 0, 0},
  };
  for (const Case& c : cases) {
    // The overload with one argument finds the prefix by itself, so nullptr here only selects the
    // call and is never passed on.
    const auto parsed = c.given_prefix ? zolt::parse_instance_file_name(c.name, c.given_prefix)
                                       : zolt::parse_instance_file_name(c.name);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.name;
    // A refused name has no fields to compare; the empty prefix and the zeros in those rows are
    // fillers.
    if (!c.ok) continue;
    EXPECT_EQ(parsed->prefix, c.prefix) << c.name;
    EXPECT_EQ(parsed->tt, c.tt) << c.name;
    EXPECT_EQ(parsed->N, c.N) << c.name;
  }
}

}  // namespace
