// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/new_file.h"
#include "support/file_state.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zolt::test::files_in;
using zolt::test::LockHolder;
using zolt::test::TempDir;
using zolt::test::write_file;

// Only the hidden copies of instance files whose writer is gone (no lock
// held) go; a live writer's copy and anything else that merely looks alike
// stay.
TEST(Leftovers, OnlyDeadWritersHiddenCopiesAreRemoved) {
  TempDir dir;
  const std::vector<std::string> dead{".QORI1_3000.txt.partial-999999-0", ".QORII10_5000.npy.partial-12-3",
                                      ".MY7_20.txt.partial-1-100"};
  const std::vector<std::string> kept{
      ".QORI2_3000.txt.partial-1-0",  // locked below: its writer lives
      ".notes.txt.partial-1-0",       // not an instance file's copy
      ".QORI1_3000.txt.partial-x-0",
      ".QORI1_3000.txt.partial-1-",
      ".QORI1_3000.txt.partial-1-0.bak",
      "QORI1_3000.txt.partial-1-0",
      "QORI1_3000.txt",
  };
  for (const auto& name : dead) write_file(dir / name, "1   2    3.08 \r\n");
  for (const auto& name : kept) write_file(dir / name, "1   2    3.08 \r\n");
  fs::create_directory(dir / ".QORI3_3000.txt.partial-1-0");
  fs::create_symlink("QORI1_3000.txt", dir / ".QORI4_3000.txt.partial-1-0");
  const LockHolder live(dir / kept[0]);
  zolt::remove_leftovers(dir.path().string());
  std::vector<std::string> expected = kept;
  expected.push_back(".QORI3_3000.txt.partial-1-0");
  expected.push_back(".QORI4_3000.txt.partial-1-0");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_in(dir.path()), expected);
}

TEST(Leftovers, AFolderThatCannotBeReadIsLeftAlone) {
  TempDir dir;
  zolt::remove_leftovers((dir / "missing").string());
  EXPECT_TRUE(files_in(dir.path()).empty());
}

}  // namespace
