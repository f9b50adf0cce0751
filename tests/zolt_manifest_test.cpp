// SPDX-License-Identifier: MIT
// zolt generate --manifest end to end: SHA256SUMS and SHA256SUMS.json in the
// folder, made while writing, checked by sha256sum -c and zolt verify.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/instances.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zolt::WeightType;
using zolt::test::Outcome;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::with;
using zolt::test::write_file;

Outcome zolt_in(const fs::path& dir, std::vector<std::string> args,
                const std::vector<zolt::test::Limit>& limits = {}) {
  return zolt::test::run(ZOLT_CLI, args, dir, limits);
}

// sha256sum -c --strict of the folder's SHA256SUMS: its status, and the
// files it found as listed.
Outcome sha256sum_check(const fs::path& dir) {
  return zolt::test::run("/bin/sh", {"-c", "sha256sum -c --strict SHA256SUMS"}, dir);
}

std::size_t lines_in(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The set is checked by both checkers, every file listed.
void expect_set_checks(const fs::path& dir, std::size_t files) {
  const Outcome sums = sha256sum_check(dir);
  EXPECT_EQ(sums.exit_code, 0) << sums.out << sums.err;
  EXPECT_EQ(lines_in(sums.out), files) << sums.out;
  const Outcome verify = zolt_in(dir, {"verify", "--manifest", "SHA256SUMS"});
  EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
  EXPECT_EQ(lines_in(verify.out), files) << verify.out;
}

// What generate lists is what zolt manifest prints for the same options, in
// both forms, for every kind of file and thread count; 700 points make
// eight chunks a text, which the threads make out of order.
TEST(ZoltGenerateManifest, ListsWhatZoltManifestTells) {
  const std::vector<std::string> set{"-t", "II", "-n", "700", "-s", "4", "-i", "1-3"};
  const std::vector<std::vector<std::string>> forms{{"-j", "1"},           {"-j", "4"},
                                                    {"--zstd", "-j", "2"}, {"--gzip", "--level", "1"},
                                                    {"--part", "2/3"},     {"--zstd", "--part", "3/3"}};
  for (const auto& form : forms) {
    TempDir dir;
    const Outcome o = zolt_in(dir.path(), with(with({"generate", "-q", "--manifest"}, set), form));
    ASSERT_EQ(o.exit_code, 0) << o.err;
    const Outcome sums = zolt_in(dir.path(), with(with({"manifest"}, set), form));
    const Outcome json = zolt_in(dir.path(), with(with({"manifest", "--json"}, set), form));
    EXPECT_EQ(read_file(dir / "SHA256SUMS"), sums.out) << form.front();
    EXPECT_EQ(read_file(dir / "SHA256SUMS.json"), json.out) << form.front();
    expect_set_checks(dir.path(), 3);
  }
  EXPECT_EQ(zolt_in(".", {"generate", "-t", "I", "-n", "9", "-o", "-", "--manifest"}).exit_code, 2);
  EXPECT_EQ(zolt_in(".", {"generate", "-t", "I", "-n", "9", "--npy", "--manifest"}).exit_code, 2);
}

// A folder made by several runs: each keeps the others' lines, an append's
// line covers every copy, files that --resume leaves are still listed, and
// parts written by four jobs at once are all listed.
TEST(ZoltGenerateManifest, RunsIntoOneFolderKeepEachOthersLines) {
  TempDir dir;
  const std::vector<std::string> run{"generate", "-q", "--manifest", "-t", "I", "-n", "300", "-s", "7"};
  ASSERT_EQ(zolt_in(dir.path(), with(run, {"-i", "1-2"})).exit_code, 0);
  ASSERT_EQ(zolt_in(dir.path(), with(run, {"-i", "3-4"})).exit_code, 0);
  const Outcome four = zolt_in(dir.path(), {"manifest", "-t", "I", "-n", "300", "-s", "7", "-i", "1-4"});
  EXPECT_EQ(read_file(dir / "SHA256SUMS"), four.out);
  expect_set_checks(dir.path(), 4);

  // A second copy of file 2: its line, in its place, is that of both copies.
  ASSERT_EQ(zolt_in(dir.path(), with(run, {"-i", "2"})).exit_code, 0);
  const std::string text = zolt::test::plain_instance_text({WeightType::I, 300, 7u, 2});
  ASSERT_EQ(read_file(dir / "QORI2_300-s7.txt"), text + text);
  const std::string sums = read_file(dir / "SHA256SUMS");
  EXPECT_NE(sums.find("  QORI1_300-s7.txt\n"), std::string::npos);
  EXPECT_EQ(sums.find("  QORI2_300-s7.txt\n"), four.out.find("  QORI2_300-s7.txt\n")) << sums;
  const std::string json = read_file(dir / "SHA256SUMS.json");
  EXPECT_NE(json.find("\"bytes\": " + std::to_string(2 * text.size())), std::string::npos) << json;
  EXPECT_NE(json.find("\"text_bytes\": " + std::to_string(text.size())), std::string::npos) << json;
  expect_set_checks(dir.path(), 4);
  // Compressed files take a frame or members more.
  for (const std::string form : {"--zstd", "--gzip"}) {
    for (int time = 0; time < 2; ++time)
      ASSERT_EQ(zolt_in(dir.path(), with(run, {"-i", "1", form})).exit_code, 0);
  }
  expect_set_checks(dir.path(), 6);
  fs::remove(dir / "QORI1_300-s7.txt.zst");
  fs::remove(dir / "QORI1_300-s7.txt.gz");

  // Resumed: 1 to 4 left as they are, 5 written; all five listed.
  fs::remove(dir / "SHA256SUMS");
  fs::remove(dir / "SHA256SUMS.json");
  ASSERT_EQ(zolt_in(dir.path(), with(run, {"-i", "1-5", "--resume"})).exit_code, 0);
  expect_set_checks(dir.path(), 5);

  const Outcome parts = zolt::test::run(
      "/bin/sh",
      {"-c",
       "for k in 1 2 3 4; do \"$0\" generate -q --manifest -t I -n 300 -s 7 -i 6 --part $k/4 & done; wait",
       ZOLT_CLI},
      dir.path());
  ASSERT_EQ(parts.exit_code, 0) << parts.err;
  expect_set_checks(dir.path(), 9);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NE(read_file(dir / "SHA256SUMS").find("QORI6_300-s7.txt.part-" + std::to_string(k) + "-of-4"),
              std::string::npos)
        << k;
  }

  // A manifest of another form is never written over.
  write_file(dir / "SHA256SUMS", "not a manifest\n");
  const Outcome refused = zolt_in(dir.path(), with(run, {"-i", "7"}));
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "zolt: ./SHA256SUMS: line 1 is not '<sha256>  <file>'; not changing it\n");
  EXPECT_EQ(read_file(dir / "SHA256SUMS"), "not a manifest\n");
}

// A run that goes on after another has appended to one of its files leaves
// that file's new line: each save writes only the lines of files committed
// since the one before. Run A writes files 1 to 8 one at a time; once file
// 1 is listed, B appends its second copy while A writes the others.
TEST(ZoltGenerateManifest, ALaterRunsLineIsNotWrittenOver) {
  TempDir dir;
  const Outcome runs = zolt::test::run(
      "/bin/sh",
      {"-c",
       "\"$0\" generate -q --manifest -t I -n 1500 -s 5 -i 1-8 -j 1 & a=$!; "
       "while [ ! -s SHA256SUMS ]; do sleep 0.01; done; "
       "\"$0\" generate -q --manifest -t I -n 1500 -s 5 -i 1 -j 1 || exit 3; wait $a || exit 4",
       ZOLT_CLI},
      dir.path());
  ASSERT_EQ(runs.exit_code, 0) << runs.err;
  EXPECT_EQ(zolt_in(dir.path(), {"verify", "QORI1_1500-s5.txt"}).out, "QORI1_1500-s5.txt: ok (2 copies)\n");
  expect_set_checks(dir.path(), 8);
}

// Names that hold a line end, a backslash or a carriage return are written
// escaped, as sha256sum writes them, so that both checkers read them back
// and later runs into the folder still take the manifest.
TEST(ZoltGenerateManifest, ListsNamesThatSha256sumEscapes) {
  TempDir dir;
  const std::vector<std::string> prefixes{"a\nb", "c\\d", "e\rf", "g h"};
  std::string expected;
  for (const std::string& prefix : prefixes) {
    const std::vector<std::string> set{"-t", "I", "-n", "30", "-s", "7", "-i", "1", "--prefix", prefix};
    const Outcome o = zolt_in(dir.path(), with({"generate", "-q", "--manifest"}, set));
    ASSERT_EQ(o.exit_code, 0) << o.err;
    expected += zolt_in(dir.path(), with({"manifest"}, set)).out;
  }
  EXPECT_EQ(read_file(dir / "SHA256SUMS"), expected);
  EXPECT_EQ(expected.front(), '\\') << expected;
  EXPECT_NE(expected.find("  a\\nb1_30-s7.txt\n"), std::string::npos) << expected;
  expect_set_checks(dir.path(), prefixes.size());
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-q", "--manifest", "-t", "I", "-n", "30", "-s", "7", "-i", "2",
                                 "--prefix", "a\nb"})
                .exit_code,
            0);
  expect_set_checks(dir.path(), prefixes.size() + 1);
}

// A run that fails lists the files it committed before the failure and
// none after, and those check; a run that commits nothing writes none.
TEST(ZoltGenerateManifest, AFailedRunListsOnlyWhatItCommitted) {
  struct Case {
    int failing;
    std::function<void(const fs::path&)> make;
  };
  const std::string held = zolt::test::streamed_text({WeightType::I, 800, 1u, 3});
  const Case cases[] = {
      {3, [&](const fs::path& f) { write_file(f, held); }},  // too large to take a copy
      {4, [](const fs::path& f) { fs::create_directory(f); }},
      {1, [](const fs::path& f) { fs::create_directory(f); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir / ("QORI" + std::to_string(c.failing) + "_800-s1.txt"));
    const Outcome o =
        zolt_in(dir.path(), {"generate", "--manifest", "-t", "I", "-n", "800", "-s", "1", "-j", "10"},
                {{RLIMIT_FSIZE, 10 << 20}});
    EXPECT_EQ(o.exit_code, 1) << o.err;
    if (c.failing == 1) {
      EXPECT_FALSE(fs::exists(dir / "SHA256SUMS"));
      continue;
    }
    const Outcome listed = zolt_in(dir.path(), {"manifest", "-t", "I", "-n", "800", "-s", "1", "-i",
                                                "1-" + std::to_string(c.failing - 1)});
    EXPECT_EQ(read_file(dir / "SHA256SUMS"), listed.out) << c.failing;
    const Outcome sums = sha256sum_check(dir.path());
    EXPECT_EQ(sums.exit_code, 0) << sums.out << sums.err;
    EXPECT_EQ(lines_in(sums.out), static_cast<std::size_t>(c.failing - 1)) << sums.out;
  }
}

// A manifest that could not be written is told before any file is: a run
// that wrote every file and then failed would leave them unlisted.
TEST(ZoltGenerateManifest, AManifestThatCannotBeWrittenIsRefusedFirst) {
  struct Case {
    std::function<void(const fs::path&)> make;
    std::string error;
  };
  const Case cases[] = {
      {[](const fs::path& d) { fs::create_directory(d / "SHA256SUMS"); },
       "zolt: cannot open ./SHA256SUMS: Is a directory\n"},
      {[](const fs::path& d) { fs::create_symlink("elsewhere", d / "SHA256SUMS.json"); },
       "zolt: ./SHA256SUMS.json is a symbolic link; not writing through it\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir.path());
    const Outcome o =
        zolt_in(dir.path(), {"generate", "--manifest", "-q", "-t", "I", "-n", "300", "-s", "1", "-i", "1-2"});
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(o.err, c.error);
    EXPECT_FALSE(fs::exists(dir / "QORI1_300-s1.txt")) << c.error;
  }
}

// A run stopped by a signal leaves the manifest listing every file as it
// is: each commit brings it up to date, so a file that took another copy
// before the stop is not left with the line of one copy.
TEST(ZoltGenerateManifest, AnInterruptedRunLeavesLinesThatCheck) {
  for (const int sig : {SIGINT, SIGTERM}) {
    TempDir dir;
    const std::vector<std::string> run{"generate", "--manifest", "-q", "-t",  "II", "-n", "3000",
                                       "-s",       "5",          "-i", "1-4", "-j", "1"};
    ASSERT_EQ(zolt_in(dir.path(), run).exit_code, 0);
    const auto first = fs::file_size(dir / "QORII1_3000-s5.txt");
    const auto one_copy = fs::file_size(dir / "QORII2_3000-s5.txt");
    zolt::test::Process p(ZOLT_CLI, run, dir.path());
    // File 2 grows only once file 1 took its copy and was committed.
    ASSERT_TRUE(p.await([&] { return fs::file_size(dir / "QORII2_3000-s5.txt") > one_copy; }, 60));
    p.kill(sig);
    const Outcome o = p.wait();
    ASSERT_EQ(o.signal, sig) << "exit code " << o.exit_code << ": " << o.err;
    EXPECT_EQ(fs::file_size(dir / "QORII1_3000-s5.txt"), 2 * first);
    expect_set_checks(dir.path(), 4);
  }
}

// The progress line names the files being written by their places in the
// run, without those that --resume leaves as they are.
TEST(ZoltGenerateResume, TheProgressLineTellsOnlyTheFilesWritten) {
  TempDir dir;
  const std::vector<std::string> run{"generate", "-t", "I", "-n", "30", "-s", "7", "-j", "4"};
  ASSERT_EQ(zolt_in(dir.path(), with(run, {"-q", "-i", "1,3"})).exit_code, 0);
  zolt::test::TerminalRun resumed(ZOLT_CLI, with(run, {"-i", "1-6", "--resume"}), dir.path());
  const Outcome o = resumed.wait();
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.out.find("QORI2_30-s7.txt ... QORI4_30-s7.txt (2,4/6)"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("QORI5_30-s7.txt ... QORI6_30-s7.txt (5-6/6)"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("(1-4/6)"), std::string::npos) << o.out;
}

}  // namespace
