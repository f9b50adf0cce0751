// SPDX-License-Identifier: MIT
#include "builds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two builds with made-up sizes: the table shows each build's range (one
// number when all ten agree) in aligned columns, the JSON every file.
TEST(Builds, TableAndJsonShowEveryBuild) {
  std::vector<zolt::tool::BuildFiles> builds(2);
  builds[0].build = zolt::kBuilds[0];
  builds[1].build = zolt::kBuilds[2];
  for (std::size_t n = 0; n < zolt::kInstancesPerRun; ++n) {
    builds[0].names[n] = "QORI" + std::to_string(n + 1) + "_3000.txt";
    // Instance 4 gets 107 bytes, instance 9 gets 98 and the others 100. Both extremes lie away
    // from the first and last file, so the range 98 to 107 comes out only if all ten sizes are
    // looked at.
    builds[0].bytes[n] = 100 + (n == 3 ? 7 : 0) - (n == 8 ? 2 : 0);
    builds[1].names[n] = "QORII" + std::to_string(n + 1) + "_5000.txt";
    builds[1].bytes[n] = 5;
  }
  EXPECT_EQ(
      zolt::tool::builds_table(builds),
      "program                type  points  seed   files                                 bytes per file\n"
      "ZOLT_instance_I_3000   I     3000    3000   QORI1_3000.txt ... QORI10_3000.txt    98 to 107\n"
      "ZOLT_instance_II_5000  II    5000    10000  QORII1_5000.txt ... QORII10_5000.txt  5\n");
  const std::string json = zolt::tool::builds_json(builds);
  // The text opens with "[\n", so the search from index 2 finds the end of the second line and the
  // outer one the end of the third; the + 1 keeps that newline.
  EXPECT_EQ(json.substr(0, json.find('\n', json.find('\n', 2) + 1) + 1),
            "[\n"
            "  {\"program\": \"ZOLT_instance_I_3000\", \"type\": \"I\", \"points\": 3000, \"seed\": 3000, "
            "\"files\": [\n"
            "    {\"instance\": 1, \"name\": \"QORI1_3000.txt\", \"bytes\": 100},\n");
  EXPECT_NE(json.find("{\"instance\": 4, \"name\": \"QORI4_3000.txt\", \"bytes\": 107},\n"),
            std::string::npos);
  EXPECT_NE(json.find("{\"instance\": 10, \"name\": \"QORI10_3000.txt\", \"bytes\": 100}\n  ]},\n"),
            std::string::npos);
  const std::string end = "{\"instance\": 10, \"name\": \"QORII10_5000.txt\", \"bytes\": 5}\n  ]}\n]\n";
  // Stops the test before the subtraction below could wrap around on a short text.
  ASSERT_GT(json.size(), end.size());
  EXPECT_EQ(json.substr(json.size() - end.size()), end);
}

}  // namespace
