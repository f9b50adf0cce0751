// SPDX-License-Identifier: MIT
// zolt generate on a disk that fills during the run: however many files it
// writes at once, it leaves what writing them one after another leaves.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_state.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zolt::test::files_in;
using zolt::test::Outcome;
using zolt::test::read_file;
using zolt::test::with;

const fs::path kZolt = ZOLT_CLI;

// A tmpfs of `size` (mount's option, such as "2m"), unmounted at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& size) : path_(dir_ / "disk") {
    fs::create_directory(path_);
    const std::string options = "size=" + size;
    mounted_ = geteuid() == 0 && mount("zolt-test", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const fs::path& path() const { return path_; }

 private:
  zolt::test::TempDir dir_;
  fs::path path_;
  bool mounted_ = false;
};

// Each disk has room for the files kept and half of the one that fails
// (sizes in 4 KiB pages: a plain file of 300 points is 212, a zstd one 52,
// a gzip one 51). The files of a batch fill together, and a batch used to
// fail whole unless its first file happened to be the last to meet the
// full disk: on 15 CPUs the first row always left no file at all, and the
// others mostly failed too. The default run and -j 1 leave the same files,
// and a file not committed holds exactly what it held.
TEST(ZoltGenerateFullDisk, LeavesWhatOneFileAfterAnotherLeaves) {
  if (sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "the disks' sizes are counted in 4 KiB pages";
  struct Case {
    std::string size;
    std::vector<std::string> before;  // a run onto the empty disk
    std::vector<std::string> run;
    std::string failing;
    std::vector<std::string> verdicts;  // of every file left, in name order
  };
  const std::vector<std::string> base{"generate", "-t", "I", "-n", "300", "-s", "1", "-q"};
  const Case cases[] = {
      {"2m", {}, {}, "QORI3_300-s1.txt", {"QORI1_300-s1.txt: ok (1 copy)", "QORI2_300-s1.txt: ok (1 copy)"}},
      {"312k", {}, {"--zstd"}, "QORI2_300-s1.txt.zst", {"QORI1_300-s1.txt.zst: ok (1 copy)"}},
      {"3816k",
       {"-i", "1-3"},
       {"-i", "1-3"},
       "QORI2_300-s1.txt",
       {"QORI1_300-s1.txt: ok (2 copies)", "QORI2_300-s1.txt: ok (1 copy)", "QORI3_300-s1.txt: ok (1 copy)"}},
      {"920k",
       {"-i", "1-3", "--gzip"},
       {"-i", "1-3", "--gzip"},
       "QORI2_300-s1.txt.gz",
       {"QORI1_300-s1.txt.gz: ok (2 copies)", "QORI2_300-s1.txt.gz: ok (1 copy)",
        "QORI3_300-s1.txt.gz: ok (1 copy)"}},
      {"3816k",
       {"-i", "1-3"},
       {"-i", "1-5", "--replace"},
       "QORI5_300-s1.txt",
       {"QORI1_300-s1.txt: ok (1 copy)", "QORI2_300-s1.txt: ok (1 copy)", "QORI3_300-s1.txt: ok (1 copy)",
        "QORI4_300-s1.txt: ok (1 copy)"}},
      {"2m",
       {"-i", "2"},
       {"--resume"},
       "QORI3_300-s1.txt",
       {"QORI1_300-s1.txt: ok (1 copy)", "QORI2_300-s1.txt: ok (1 copy)"}},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& jobs : {std::vector<std::string>{}, {"-j", "1"}}) {
      std::string what = c.size;
      for (const std::string& arg : with(c.run, jobs)) what += ' ' + arg;
      const SmallDisk disk(c.size);
      if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
      std::map<std::string, std::string> held;
      if (!c.before.empty()) {
        const Outcome before = zolt::test::run(kZolt, with(base, c.before), disk.path());
        ASSERT_EQ(before.exit_code, 0) << what << ": " << before.err;
        for (const std::string& name : files_in(disk.path())) held[name] = read_file(disk.path() / name);
      }
      const Outcome o = zolt::test::run(kZolt, with(with(base, c.run), jobs), disk.path());
      EXPECT_EQ(o.exit_code, 1) << what;
      EXPECT_EQ(o.err, "zolt: cannot write ./" + c.failing + ": No space left on device\n") << what;
      const std::vector<std::string> left = files_in(disk.path());
      EXPECT_EQ(zolt::test::verdicts(kZolt, disk.path(), left), c.verdicts) << what;
      for (const auto& [name, content] : held) {
        // Instances 1 to 9: names sort as the numbers do.
        if (name >= c.failing) {
          EXPECT_TRUE(read_file(disk.path() / name) == content) << what << ": " << name;
        }
      }
    }
  }
}

// With --manifest, a disk that fills around the manifests leaves every file
// whole with one copy, and no manifest, or one whose lines check: never an
// empty one (sha256sum -c refuses it), never a file written twice because
// its line could not be saved.
TEST(ZoltGenerateFullDisk, TheManifestsNeverMisleadWhenTheDiskFills) {
  const std::vector<std::string> run{"generate", "-q", "--manifest", "-t", "I",  "-n",
                                     "300",      "-s", "1",          "-i", "1-2"};
  bool unlisted = false;  // some filler leaves the files whole but unlisted
  for (int filler = 335872; filler <= 372736; filler += 4096) {
    const SmallDisk disk("2m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    zolt::test::write_file(disk.path() / "filler", std::string(static_cast<std::size_t>(filler), '\0'));
    const Outcome o = zolt::test::run(kZolt, run, disk.path());
    // A manifest that could not be saved says how to list the files, and
    // that way lists them once there is room, each still one copy.
    if (o.err.find("/SHA256SUMS") != std::string::npos) {
      unlisted = true;
      EXPECT_NE(
          o.err.find("; the files written are whole but not listed: a run with --resume --manifest lists "
                     "them\n"),
          std::string::npos)
          << filler << ": " << o.err;
      fs::remove(disk.path() / "filler");
      const Outcome listed = zolt::test::run(kZolt, with(run, {"--resume"}), disk.path());
      EXPECT_EQ(listed.exit_code, 0) << filler << ": " << listed.err;
      EXPECT_EQ(zolt::test::run("/bin/sh", {"-c", "sha256sum -c --strict SHA256SUMS"}, disk.path()).exit_code,
                0)
          << filler;
    }
    std::vector<std::string> instances;
    for (const std::string& name : files_in(disk.path()))
      if (name.rfind("QORI", 0) == 0) instances.push_back(name);
    for (const std::string& line : zolt::test::verdicts(kZolt, disk.path(), instances))
      EXPECT_NE(line.find(": ok (1 copy)"), std::string::npos) << filler << ": " << line;
    if (!fs::exists(disk.path() / "SHA256SUMS")) continue;
    const Outcome sums = zolt::test::run("/bin/sh", {"-c", "sha256sum -c --strict SHA256SUMS"}, disk.path());
    EXPECT_EQ(sums.exit_code, 0) << filler << ": " << sums.out << sums.err;
  }
  EXPECT_TRUE(unlisted) << "no filler left the manifest unsaved";
}

}  // namespace
