// SPDX-License-Identifier: MIT
// The zolt command's contract: how it reads its options, where help and
// verdicts go, and what every wrong call gets.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"
#include "zolt/version.h"

namespace {

namespace fs = std::filesystem;
using zolt::test::files_in;
using zolt::test::Outcome;
using zolt::test::read_file;
using zolt::test::TempDir;

const fs::path kZolt = ZOLT_CLI;

Outcome zolt_in(const fs::path& dir, const std::vector<std::string>& args) {
  return zolt::test::run(kZolt, args, dir);
}

// The command with its standard output redirected by the shell, such as
// ">/dev/full", where every write fails with ENOSPC, or ">&-", closed.
Outcome zolt_with(const std::string& redirection, const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> sh{"-c", "exec \"$0\" \"$@\" " + redirection, kZolt.string()};
  sh.insert(sh.end(), args.begin(), args.end());
  return zolt::test::run("/bin/sh", sh, dir);
}

std::string joined(const std::vector<std::string>& args) {
  std::string call = "zolt";
  for (const std::string& a : args) call += " " + a;
  return call;
}

// Every wrong call: status 2, one line naming the option, and nothing written.
TEST(ZoltUsage, WrongCallsAreRefused) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{}, "subcommand"},
      {{"frobnicate"}, "frobnicate"},
      {{"generate", "-t", "I"}, "--points"},
      {{"generate", "-n", "3000"}, "--type"},
      {{"generate", "-t", "III", "-n", "30"}, "--type"},
      {{"generate", "-t", "I", "-n", "0"}, "--points: '0' is not in the range 1 to 2147483647"},
      {{"generate", "-t", "I", "-n", "-5"}, "--points"},
      {{"generate", "-t", "I", "-n", "many"}, "--points: 'many' is not a number"},
      {{"generate", "-t", "I", "-n", "0x10", "-s", "1"}, "--points: '0x10' is not a number"},
      {{"generate", "-t", "I", "-n", "1e3", "-s", "1"}, "--points: '1e3' is not a number"},
      {{"generate", "-t", "I", "-n", "2147483648", "-s", "1"}, "--points: '2147483648' is not in the range"},
      {{"generate", "-t", "I", "-n", "30", "-s", "abc"}, "--seed: 'abc' is not a number"},
      {{"generate", "-t", "I", "-n", "30", "-s", "0x10"}, "--seed: '0x10' is not a number"},
      {{"generate", "-t", "I", "-n", "30", "-s", "4294967296"},
       "--seed: '4294967296' is not in the range 0 to 4294967295"},
      {{"generate", "-t", "I", "-n", "30", "--seed=-1"}, "--seed: '-1' is not in the range 0 to 4294967295"},
      {{"generate", "-t", "I", "-n", "30"}, "--seed is required"},
      {{"generate", "-t", "I", "-n", "3000", "-j", "0"}, "--jobs: '0' is not in the range 1 to 1024"},
      {{"generate", "-t", "I", "-n", "3000", "-j", "two"}, "--jobs: 'two' is not a number"},
      {{"generate", "-t", "I", "-n", "3000", "-i", "0"}, "--instances"},
      {{"generate", "-t", "I", "-n", "3000", "-i", "3-1"}, "--instances"},
      {{"generate", "-t", "I", "-n", "3000", "--seed"}, "--seed"},
      {{"generate", "-t", "I", "-n", "3000", "--bogus"}, "--bogus"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", "../x"}, "--prefix: '../x' must not contain '/'"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", ".."}, "--prefix: '..' names a folder"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", "."}, "--prefix: '.' names a folder"},
      {{"generate", "-t", "I", "-n", "3000", "-o", ""}, "--output: the folder name is empty"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", ""}, "--prefix: the prefix is empty"},
      {{"generate", "-t", "I", "-n", "3000", "-i", "4294967295"},
       "--instances: '4294967295' is out of range: instance numbers run from 1 to 2147483647"},
      {{"generate", "-t", "I", "-n", "3000", "-i", "1-2000000"},
       "--instances: '1-2000000' spans more than 1048576 instance numbers"},
      {{"verify"}, "files"},
      {{"verify", "mystery.txt"}, "mystery.txt"},
      {{"verify", "QORI1_4000.txt"}, "--seed"},
      {{"verify", "--prefix", "FOO", "-t", "I", "x.txt"},
       "x.txt from its name; give --points and --instance"},
      {{"verify", "-n", "3", "FOO.txt"}, "FOO.txt from its name; give --type and --instance"},
      {{"verify", "-s", "abc", "QORI1_3000.txt"}, "--seed: 'abc' is not a number"},
      {{"verify", "-n", "0x10", "QORI1_3000.txt"}, "--points: '0x10' is not a number"},
      {{"verify", "-i", "x", "QORI1_3000.txt"}, "--instance: 'x' is not a number"},
      {{"builds", "--csv"}, "--csv"},
      {{"help", "frobnicate"}, "'frobnicate' is not a subcommand"},
  };
  for (const auto& [args, named] : cases) {
    TempDir dir;
    const Outcome o = zolt_in(dir.path(), args);
    const std::string call = joined(args);
    EXPECT_EQ(o.exit_code, 2) << call;
    EXPECT_EQ(o.err.rfind("zolt: ", 0), 0u) << call << ": " << o.err;
    EXPECT_NE(o.err.find(named), std::string::npos) << call << ": " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << call << ": " << o.err;
    EXPECT_EQ(o.out, "") << call;
    EXPECT_TRUE(files_in(dir.path()).empty()) << call;
  }
}

// Numbers are decimal wherever they are given: a leading zero changes
// nothing, and the file names show the number that was read.
TEST(ZoltUsage, NumbersWithLeadingZerosAreDecimal) {
  TempDir plain;
  TempDir zeros;
  ASSERT_EQ(zolt_in(plain.path(), {"generate", "-t", "II", "-n", "10", "-s", "10", "-i", "10", "-j", "2"})
                .exit_code,
            0);
  const Outcome o =
      zolt_in(zeros.path(), {"generate", "-t", "II", "-n", "010", "-s", "010", "-i", "010", "-j", "02"});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  ASSERT_EQ(files_in(zeros.path()), std::vector<std::string>{"QORII10_10-s10.txt"});
  EXPECT_EQ(read_file(zeros / "QORII10_10-s10.txt"), read_file(plain / "QORII10_10-s10.txt"));

  // verify reads its numbers the same way: seed 010 is the seed 10 the
  // file was made with, not 8.
  fs::rename(zeros / "QORII10_10-s10.txt", zeros / "instance.txt");
  const Outcome v =
      zolt_in(zeros.path(), {"verify", "-t", "II", "-n", "010", "-i", "010", "-s", "010", "instance.txt"});
  EXPECT_EQ(v.exit_code, 0) << v.err;
  EXPECT_EQ(v.out, "instance.txt: ok (1 copy)\n");
}

TEST(ZoltUsage, MissingOutputFolderIsMade) {
  TempDir dir;
  const Outcome o =
      zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "2", "-o", "a/b"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(files_in(dir / "a/b"), std::vector<std::string>{"QORI2_3-s1.txt"});

  // A file where the folder should be is a failure that names it.
  zolt::test::write_file(dir / "f", "");
  const Outcome f = zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-o", "f/x"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err, "zolt: cannot make the output folder f/x: Not a directory\n");
}

// Help and the version go to standard output with status 0; `help` and -V
// are the same as --help and --version.
TEST(ZoltUsage, HelpAndVersion) {
  TempDir dir;
  auto out_of = [&](const std::vector<std::string>& args) {
    const Outcome o = zolt_in(dir.path(), args);
    EXPECT_EQ(o.exit_code, 0) << joined(args);
    EXPECT_EQ(o.err, "") << joined(args);
    EXPECT_FALSE(o.out.empty()) << joined(args);
    return o.out;
  };
  EXPECT_EQ(out_of({"--version"}), "zolt " ZOLT_VERSION_STRING "\n");
  EXPECT_EQ(out_of({"-V"}), "zolt " ZOLT_VERSION_STRING "\n");
  const std::string help = out_of({"--help"});
  EXPECT_EQ(out_of({"help"}), help);
  EXPECT_EQ(out_of({"-h"}), help);
  for (const char* sub : {"generate", "verify", "builds", "help"}) {
    const std::string own = out_of({sub, "--help"});
    EXPECT_NE(own, help) << sub;
    EXPECT_EQ(out_of({"help", sub}), own) << sub;
    EXPECT_NE(help.find(sub), std::string::npos) << sub;
  }
  // What a user must know before the first run.
  const std::string generate = out_of({"help", "generate"});
  EXPECT_NE(generate.find("Parts and .npy files are written whole"), std::string::npos);
  EXPECT_NE(generate.find("Instance numbers above 10 continue"), std::string::npos);
  const std::string verify = out_of({"help", "verify"});
  EXPECT_NE(verify.find("Exit status: 0 when every file is ok, 1 when a file is not ok or cannot be read, 2 "
                        "for a wrong call."),
            std::string::npos);
}

TEST(ZoltUsage, BuildsListsTheFourPrograms) {
  TempDir dir;
  const Outcome table = zolt_in(dir.path(), {"builds"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 5) << table.out;
  EXPECT_NE(
      table.out.find("ZOLT_instance_II_5000  II    5000    10000  QORII1_5000.txt ... QORII10_5000.txt"),
      std::string::npos)
      << table.out;
  const Outcome json = zolt_in(dir.path(), {"builds", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '{'), 4 + 40);
}

// Output that cannot be written is a failure (status 1, one line), never a
// success over lost text.
TEST(ZoltUsage, StandardOutputThatFailsIsAFailure) {
  TempDir dir;
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1"}).exit_code, 0);
  const std::vector<std::vector<std::string>> calls{
      {"--help"},
      {"help", "verify"},
      {"generate", "--help"},
      {"-V"},
      {"builds"},
      {"builds", "--json"},
      {"verify", "-s", "1", "QORI1_3-s1.txt"},
      {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1", "-o", "-"},
  };
  for (const auto& args : calls) {
    const Outcome full = zolt_with(">/dev/full", dir.path(), args);
    EXPECT_EQ(full.exit_code, 1) << joined(args);
    EXPECT_EQ(full.err, "zolt: cannot write to standard output: No space left on device\n") << joined(args);
    const Outcome closed = zolt_with(">&-", dir.path(), args);
    EXPECT_EQ(closed.exit_code, 1) << joined(args);
    EXPECT_EQ(closed.err, "zolt: cannot write to standard output: Bad file descriptor\n") << joined(args);
  }
  // The same verify with somewhere to write succeeds, and a command that
  // prints nothing needs no standard output.
  EXPECT_EQ(zolt_in(dir.path(), {"verify", "-s", "1", "QORI1_3-s1.txt"}).out,
            "QORI1_3-s1.txt: ok (1 copy)\n");
  const Outcome quiet =
      zolt_with(">&-", dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "2"});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"QORI1_3-s1.txt", "QORI2_3-s1.txt"}));
}

// A reader that stops early ("| head"): verify ends quietly by SIGPIPE, as
// coreutils do, instead of telling of a broken pipe.
TEST(ZoltUsage, AReaderThatStopsEarlyEndsVerifyQuietly) {
  TempDir dir;
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1"}).exit_code, 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);  // without O_CLOEXEC: the write end is handed on
  close(ends[0]);
  const Outcome o = zolt::test::run("/bin/sh",
                                    {"-c", "exec \"$0\" \"$@\" >&" + std::to_string(ends[1]), kZolt.string(),
                                     "verify", "-s", "1", "QORI1_3-s1.txt"},
                                    dir.path());
  close(ends[1]);
  EXPECT_EQ(o.signal, SIGPIPE);
  EXPECT_EQ(o.err, "");
}

}  // namespace
