// SPDX-License-Identifier: MIT
#include "verify.h"

#include <gtest/gtest.h>

#include "zolt/error.h"

namespace {

using zolt::WeightType;

// Checks how instance_of gets type, N, seed and tt from a file name, ignoring folders and a .gz or
// .zst after .txt. Overrides win over the name, the name's -s seed over the default for its type
// and N, and a name that leaves something open throws.
TEST(VerifyNames, TellTheInstanceFromTheFileName) {
  struct Case {
    const char* path;
    zolt::tool::VerifyOverrides overrides;
    WeightType type;
    int N;
    std::uint32_t seed;
    int tt;
  };
  zolt::tool::VerifyOverrides none;
  // The prefix ends before tt: X25 is X2 and 5. Its seed 7 also beats -s9.
  zolt::tool::VerifyOverrides x2;
  x2.prefix = "X2";
  x2.type = WeightType::II;
  x2.seed = 7;
  // The default seed follows the overriding N: QORI2_17 gets 3000, not 17.
  zolt::tool::VerifyOverrides points;
  points.N = 3000;
  const Case cases[] = {
      {"QORI1_3000.txt", none, WeightType::I, 3000, 3000, 1},
      {"some/folder/QORI10_5000.txt", none, WeightType::I, 5000, 5000, 10},
      {"QORII4_5000.txt", none, WeightType::II, 5000, 10000, 4},
      {"QORII10_3000.txt", none, WeightType::II, 3000, 1000, 10},
      {"X25_100.txt", x2, WeightType::II, 100, 7, 5},
      {"QORI2_17.txt", points, WeightType::I, 3000, 3000, 2},
      {"QORI3_3000.txt.gz", none, WeightType::I, 3000, 3000, 3},
      {"/dev/shm/QORII7_3000.txt.zst", none, WeightType::II, 3000, 1000, 7},
      // The seed the name carries, unless --seed is given.
      {"QORI1_300-s7.txt", none, WeightType::I, 300, 7, 1},
      {"QORII2_3000-s3000.txt.gz", none, WeightType::II, 3000, 3000, 2},
      {"QORI1_3000-s0.txt", none, WeightType::I, 3000, 0, 1},
      {"X25_100-s9.txt", x2, WeightType::II, 100, 7, 5},
  };
  for (const Case& c : cases) {
    const zolt::InstanceId id = zolt::tool::instance_of(c.path, c.overrides);
    EXPECT_EQ(id.type, c.type) << c.path;
    EXPECT_EQ(id.N, c.N) << c.path;
    EXPECT_EQ(id.seed, c.seed) << c.path;
    EXPECT_EQ(id.tt, c.tt) << c.path;
  }
  // 4000 has no default seed, while 300 passes above with -s7; 4294967296 is 2^32, one more than
  // 32 bits hold.
  for (const char* unclear :
       {"download.txt", "QORI_3000.txt", "OTHER1_3000.txt", "QORI1_3000.gz", "QORI1_4000.txt",
        "QORI1_300-s.txt", "QORI1_300-s4294967296.txt", "QORI1_300-sx.txt", "-", "/dev/fd/63"}) {
    EXPECT_THROW(zolt::tool::instance_of(unclear, none), zolt::Error) << unclear;
  }
}

}  // namespace
