// SPDX-License-Identifier: MIT
#include "zolt/file_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "zolt/fixed_builds.h"

namespace {

using zolt::WeightType;

// Names are built from a prefix, the instance number, N and, where needed, the seed. Each name
// made from an InstanceId is also parsed again, so that maker and parser are held to the same
// format.
TEST(FileNames, Made) {
  // This form takes no seed, so no name it makes can show one. The number after the prefix is the
  // instance, the one after the underscore is N, and the extension is .txt unless given.
  EXPECT_EQ(zolt::instance_file_name(zolt::file_prefix(WeightType::I), 1, 3000), "QORI1_3000.txt");
  EXPECT_EQ(zolt::instance_file_name(zolt::file_prefix(WeightType::II), 10, 5000), "QORII10_5000.txt");
  EXPECT_EQ(zolt::instance_file_name("X", 12, 1, ".npy"), "X12_1.npy");
  // By instance: the seed shows unless type, N and seed are a fixed build's.
  struct Case {
    zolt::InstanceId id;
    const char* name;
  };
  // Type, N and seed count together: type II with 3000 points and seed 1000 needs no suffix, but
  // with seed 3000 it gets -s3000. Seed 0 is a real seed and is written out, and 4294967295 is the
  // largest that 32 bits hold.
  const Case cases[] = {
      {{WeightType::I, 3000, 3000u, 7}, "QORI7_3000.txt"},
      {{WeightType::II, 3000, 1000u, 1}, "QORII1_3000.txt"},
      {{WeightType::I, 3000, 7u, 7}, "QORI7_3000-s7.txt"},
      {{WeightType::II, 3000, 3000u, 1}, "QORII1_3000-s3000.txt"},  // the seed of type I's build
      {{WeightType::I, 5000, 3000u, 1}, "QORI1_5000-s3000.txt"},    // ... and of its other size
      {{WeightType::I, 300, 0u, 2}, "QORI2_300-s0.txt"},
      {{WeightType::II, 1, 4294967295u, 11}, "QORII11_1-s4294967295.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zolt::instance_file_name(zolt::file_prefix(c.id.type), c.id), c.name);
    const auto parsed = zolt::parse_instance_file_name(c.name);
    // Stops the test here on a name that does not parse, since the next lines dereference the
    // result.
    ASSERT_TRUE(parsed.has_value()) << c.name;
    EXPECT_EQ(parsed->tt, c.id.tt) << c.name;
    EXPECT_EQ(parsed->N, c.id.N) << c.name;
    EXPECT_EQ(parsed->seed.value_or(zolt::find_build(c.id.type, c.id.N)->seed), c.id.seed) << c.name;
  }
  // The seed goes before the extension, and a prefix of the caller's own does not hide it.
  EXPECT_EQ(zolt::instance_file_name("X", {WeightType::I, 20, 1u, 3}, ".npy"), "X3_20-s1.npy");
}

// The four builds can share a folder: their forty names are all different,
// and each reads back as the instance it holds.
TEST(FileNames, TheFortyNamesOfTheFixedBuildsDifferAndReadBack) {
  // A set drops duplicates, so its final size is 40 only if no two of the names, ten from each of
  // four builds, are equal.
  std::set<std::string> names;
  for (const zolt::Build& b : zolt::kBuilds) {
    for (int tt = 1; tt <= zolt::kInstancesPerRun; ++tt) {
      const std::string name = zolt::instance_file_name(zolt::file_prefix(b.type), tt, b.N);
      names.insert(name);
      const auto parsed = zolt::parse_instance_file_name(name);
      ASSERT_TRUE(parsed.has_value()) << name;
      // The prefix is what tells the two types apart when they have the same instance number and
      // N.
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
    // Left empty for a name without an -s part, even that of a fixed build: the parser reports
    // what the name says and looks nothing up.
    std::optional<std::uint32_t> seed = {};
  };
  // The last underscore splits the name, and the digits just before it are the instance:
  // X2_5_10-s0 gives prefix X2_, instance 5, N 10. A given prefix is cut off first, so X25_100
  // with X2 leaves instance 5 instead of 25. Leading zeros are accepted, but a number too large
  // for its type is refused, such as seed 4294967296, one past the 32-bit range.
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
      {"QORI7_300-s42.txt", nullptr, true, "QORI", 7, 300, 42u},
      {"X2_5_10-s0.txt", nullptr, true, "X2_", 5, 10, 0u},
      {"QORI7_300-s4294967295.txt", nullptr, true, "QORI", 7, 300, 4294967295u},
      {"QORI7_300-s4294967296.txt", nullptr, false, "", 0, 0},
      {"QORI7_300-s.txt", nullptr, false, "", 0, 0},
      {"QORI7_300-s-1.txt", nullptr, false, "", 0, 0},
      {"QORI7_-s4.txt", nullptr, false, "", 0, 0},
      {"QORI7_300-t4.txt", nullptr, false, "", 0, 0},
  };
  for (const Case& c : cases) {
    const auto parsed = c.given_prefix ? zolt::parse_instance_file_name(c.name, c.given_prefix)
                                       : zolt::parse_instance_file_name(c.name);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.name;
    // The prefix and numbers in a refused row are fillers that are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(parsed->prefix, c.prefix) << c.name;
    EXPECT_EQ(parsed->tt, c.tt) << c.name;
    EXPECT_EQ(parsed->N, c.N) << c.name;
    // Compares the optionals themselves, so a missing seed and seed 0 count as different.
    EXPECT_EQ(parsed->seed, c.seed) << c.name;
  }
}

}  // namespace
