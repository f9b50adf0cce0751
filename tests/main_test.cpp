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

// The path is fixed at compile time by the macro ZOLT_CLI.
const fs::path kZolt = ZOLT_CLI;

// Runs the command with dir as its current folder, so relative names in args, and files written
// without -o, belong to dir. The outcome carries the exit code, the signal and both output texts.
Outcome zolt_in(const fs::path& dir, const std::vector<std::string>& args) {
  return zolt::test::run(kZolt, args, dir);
}

// The command with its standard output redirected by the shell, such as
// ">/dev/full", where every write fails with ENOSPC, or ">&-", closed.
Outcome zolt_with(const std::string& redirection, const fs::path& dir, const std::vector<std::string>& args) {
  // After -c and the script, sh takes the next word as $0 and the rest as "$@". The command and
  // its arguments thus arrive unparsed, even an empty one, and only the redirection is shell text.
  // exec puts the command in the shell's place, so the status seen is its own.
  std::vector<std::string> sh{"-c", "exec \"$0\" \"$@\" " + redirection, kZolt.string()};
  sh.insert(sh.end(), args.begin(), args.end());
  return zolt::test::run("/bin/sh", sh, dir);
}

// For failure messages only: nothing is quoted, so an empty argument shows as just a space.
std::string joined(const std::vector<std::string>& args) {
  std::string call = "zolt";
  for (const std::string& a : args) call += " " + a;
  return call;
}

// The help a wrong call points at: that of the subcommand called, or of zolt.
std::string see_help(const std::vector<std::string>& args) {
  // A first word outside this list, such as 'frobnicate', and a call with no words at all get the
  // pointer to zolt's own help.
  for (const char* sub : {"generate", "verify", "builds", "stats", "help"}) {
    if (!args.empty() && args[0] == sub) return std::string(" (see 'zolt ") + sub + " --help')";
  }
  return " (see 'zolt --help')";
}

// Every wrong call: status 2, one line naming the option and pointing at the
// help of the subcommand called, and nothing written.
TEST(ZoltUsage, WrongCallsAreRefused) {
  const std::string not_a_set = "is not a list of instance numbers from 1 upward, such as 7, 1-10 or 1,3,5-7";
  // Each message is the middle of the expected line; the loop puts "zolt: " before it and see_help
  // after it. So {"generate", "-n", "3000"} expects "zolt: --type is required (see 'zolt generate
  // --help')" and a newline.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{}, "a subcommand is required: generate, manifest, verify, builds, stats, score and help"},
      {{"frobnicate"},
       "'frobnicate' is not a subcommand; the subcommands are generate, manifest, verify, builds, stats, "
       "score and help"},
      {{"generate", "-t", "I"}, "--points is required"},
      {{"generate", "-n", "3000"}, "--type is required"},
      {{"generate", "-t", "III", "-n", "30"}, "--type: III not in {I,II}"},
      {{"generate", "-t", "I", "-n", "0"}, "--points: '0' is not in the range 1 to 2147483647"},
      {{"generate", "-t", "I", "-n", "-5"}, "--points: '-5' is not in the range 1 to 2147483647"},
      {{"generate", "-t", "I", "-n", "many"}, "--points: 'many' is not a number"},
      {{"generate", "-t", "I", "-n", "0x10", "-s", "1"}, "--points: '0x10' is not a number"},
      {{"generate", "-t", "I", "-n", "1e3", "-s", "1"}, "--points: '1e3' is not a number"},
      {{"generate", "-t", "I", "-n", "2147483648", "-s", "1"},
       "--points: '2147483648' is not in the range 1 to 2147483647"},
      {{"generate", "-t", "I", "-n", "30", "-s", "abc"}, "--seed: 'abc' is not a number"},
      {{"generate", "-t", "I", "-n", "30", "-s", "0x10"}, "--seed: '0x10' is not a number"},
      {{"generate", "-t", "I", "-n", "30", "-s", "4294967296"},
       "--seed: '4294967296' is not in the range 0 to 4294967295"},
      {{"generate", "-t", "I", "-n", "30", "--seed=-1"}, "--seed: '-1' is not in the range 0 to 4294967295"},
      {{"generate", "-t", "I", "-n", "30"}, "--seed is required: no fixed build has type I with 30 points"},
      {{"generate", "-t", "I", "-n", "3000", "-j", "1025"}, "--jobs: '1025' is not in the range 0 to 1024"},
      {{"generate", "-t", "I", "-n", "3000", "-j", "two"}, "--jobs: 'two' is not a number"},
      {{"generate", "-t", "I", "-n", "3000", "-i", "0"}, "--instances: '0' " + not_a_set},
      {{"generate", "-t", "I", "-n", "3000", "-i", "3-1"}, "--instances: '3-1' " + not_a_set},
      {{"generate", "-t", "I", "-n", "3000", "--seed"}, "--seed: 1 required UINT missing"},
      {{"generate", "-t", "I", "-n", "3000", "--bogus"}, "generate: unknown option --bogus"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", "../x"},
       "--prefix: '../x' must not contain '/'; -o chooses the output folder"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", ".."},
       "--prefix: '..' names a folder, not the start of a file name; -o chooses the output folder"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", "."},
       "--prefix: '.' names a folder, not the start of a file name; -o chooses the output folder"},
      {{"generate", "-t", "I", "-n", "3000", "-o", ""},
       "--output: the folder name is empty; '.' is the current folder"},
      {{"generate", "-t", "I", "-n", "3000", "--prefix", ""},
       "--prefix: the prefix is empty; without the option the files are named QORI<instance>_<points>.txt"},
      {{"generate", "-t", "I", "-n", "3000", "-i", "4294967295"},
       "--instances: '4294967295' is out of range: instance numbers run from 1 to 2147483647"},
      {{"generate", "-t", "I", "-n", "3000", "-i", "1-2000000"},
       "--instances: '1-2000000' spans more than 1048576 instance numbers"},
      {{"verify"}, "files is required"},
      {{"verify", "mystery.txt"},
       "cannot tell the instance of mystery.txt from its name; give --type, --points and --instance"},
      {{"verify", "QORI1_4000.txt"},
       "no fixed build has type I with 4000 points; give --seed for QORI1_4000.txt"},
      {{"verify", "--prefix", "FOO", "-t", "I", "x.txt"},
       "cannot tell the instance of x.txt from its name; give --points and --instance"},
      {{"verify", "--prefix", "a/b", "QORI1_3000.txt"},
       "--prefix: 'a/b' must not contain '/'; it is the start of the files' own names"},
      {{"verify", "--prefix", "", "QORI1_3000.txt"},
       "--prefix: the prefix is empty; without the option names start with QORI or QORII"},
      {{"verify", "-n", "3", "FOO.txt"},
       "cannot tell the instance of FOO.txt from its name; give --type and --instance"},
      {{"verify", "-s", "abc", "QORI1_3000.txt"}, "--seed: 'abc' is not a number"},
      {{"verify", "-n", "0x10", "QORI1_3000.txt"}, "--points: '0x10' is not a number"},
      {{"verify", "-i", "x", "QORI1_3000.txt"}, "--instances: 'x' " + not_a_set},
      {{"verify", "-i", "1-3", "a.txt", "b.txt"},
       "--instances: '1-3' names 3 instances for 2 files; give one for every file, or one per file"},
      {{"builds", "--csv"}, "builds: unknown option --csv"},
      {{"help", "frobnicate"},
       "help: 'frobnicate' is not a subcommand; the subcommands are generate, manifest, verify, builds, "
       "stats, score and help"},
  };
  for (const auto& [args, message] : cases) {
    // A new folder for each call, so a file found in it afterwards can only come from that call.
    TempDir dir;
    const Outcome o = zolt_in(dir.path(), args);
    const std::string call = joined(args);
    EXPECT_EQ(o.exit_code, 2) << call;
    // All of standard error is compared, so a second line or a missing newline fails as well.
    EXPECT_EQ(o.err, "zolt: " + message + see_help(args) + "\n") << call;
    EXPECT_EQ(o.out, "") << call;
    EXPECT_TRUE(files_in(dir.path()).empty()) << call;
  }
}

// One grammar in every subcommand: a word that nothing takes is told first,
// by name, before what the call lacks; -j 0 is every CPU wherever -j is
// taken; -i is a list of instance numbers, in verify one for every file or
// one per file in order (--instance, its old spelling, still works).
TEST(ZoltUsage, OneGrammarInEverySubcommand) {
  TempDir dir;
  // All the cases below share this folder and read the two files made here, QORI1_3-s1.txt and
  // QORI2_3-s1.txt. No fixed build has 3 points, so the seed must be given, and it becomes part of
  // the names.
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1-2"}).exit_code, 0);
  // Instance 1 under a name that tells nothing, so verify must learn type, points and instance
  // from the options.
  fs::copy_file(dir / "QORI1_3-s1.txt", dir / "copy.txt");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string first_error_line;  // "" for none
  };
  const std::string jobs_range = "--jobs: '1025' is not in the range 0 to 1024";
  // Lists are matched to files by position. For QORI2_3-s1.txt and copy.txt, which holds instance
  // 1, "2,1" is right and gives 0, while "1,2" compares each file with the other's instance and
  // gives 1. That verdict leaves standard error empty, so its expected line is "". In "-qx" the q
  // is a known option, so the message names -x alone, and "--bogus=1" is named without its value.
  const Case cases[] = {
      {{"generate", "--bogus"}, 2, "zolt: generate: unknown option --bogus (see 'zolt generate --help')"},
      {{"generate", "-t", "I", "-n", "3", "--zstd", "--gzip", "--bogus=1"},
       2,
       "zolt: generate: unknown option --bogus (see 'zolt generate --help')"},
      {{"generate", "-qx"}, 2, "zolt: generate: unknown option -x (see 'zolt generate --help')"},
      {{"verify", "--bogus"}, 2, "zolt: verify: unknown option --bogus (see 'zolt verify --help')"},
      {{"stats", "-t", "I", "--bogus"}, 2, "zolt: stats: unknown option --bogus (see 'zolt stats --help')"},
      {{"builds", "extra"}, 2, "zolt: builds: unexpected argument 'extra' (see 'zolt builds --help')"},
      {{"help", "--bogus"}, 2, "zolt: help: unknown option --bogus (see 'zolt help --help')"},
      {{"--bogus", "builds"}, 2, "zolt: unknown option --bogus (see 'zolt --help')"},
      {{"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1", "-o", "out", "-j", "0"}, 0, ""},
      {{"verify", "-s", "1", "-j", "0", "QORI1_3-s1.txt"}, 0, ""},
      {{"stats", "-j", "0", "QORI1_3-s1.txt"}, 0, ""},
      {{"stats", "-t", "I", "-n", "3", "-s", "1", "-j", "0"}, 0, ""},
      {{"generate", "-t", "I", "-n", "3", "-s", "1", "-j", "1025"},
       2,
       "zolt: " + jobs_range + " (see 'zolt generate --help')"},
      {{"verify", "-s", "1", "-j", "1025", "QORI1_3-s1.txt"},
       2,
       "zolt: " + jobs_range + " (see 'zolt verify --help')"},
      {{"stats", "-j", "1025", "QORI1_3-s1.txt"}, 2, "zolt: " + jobs_range + " (see 'zolt stats --help')"},
      {{"verify", "-t", "I", "-n", "3", "-s", "1", "-i", "1", "QORI1_3-s1.txt", "copy.txt"}, 0, ""},
      {{"verify", "-t", "I", "-n", "3", "-s", "1", "--instance", "1", "copy.txt"}, 0, ""},
      {{"verify", "-t", "I", "-n", "3", "-s", "1", "--instances", "2,1", "QORI2_3-s1.txt", "copy.txt"},
       0,
       ""},
      {{"verify", "-t", "I", "-n", "3", "-s", "1", "-i", "1,2", "QORI2_3-s1.txt", "copy.txt"}, 1, ""},
      {{"verify", "-s", "1", "-i", "1-2", "copy.txt"},
       2,
       "zolt: --instances: '1-2' names 2 instances for 1 file; give one for every file, or one per file "
       "(see 'zolt verify --help')"},
  };
  for (const Case& c : cases) {
    const Outcome o = zolt_in(dir.path(), c.args);
    const std::string call = joined(c.args);
    EXPECT_EQ(o.exit_code, c.status) << call << ": " << o.err;
    // Only the first line is compared. Without a newline find gives npos, and substr then takes
    // the whole text, so an empty error output equals "".
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.first_error_line) << call;
  }
  // The case with "-o out" must leave its one instance there, and no temporary copy beside it.
  EXPECT_EQ(files_in(dir / "out"), std::vector<std::string>{"QORI1_3-s1.txt"});
}

// Numbers are decimal wherever they are given: a leading zero changes
// nothing, and the file names show the number that was read.
TEST(ZoltUsage, NumbersWithLeadingZerosAreDecimal) {
  // Both runs must give the same file name, so each has a folder of its own and neither can
  // overwrite the other's result.
  TempDir plain;
  TempDir zeros;
  ASSERT_EQ(zolt_in(plain.path(), {"generate", "-t", "II", "-n", "10", "-s", "10", "-i", "10", "-j", "2"})
                .exit_code,
            0);
  // 010 tells the two readings apart: octal would make it 8, and the file would be
  // QORII8_8-s8.txt. The type II run with plain 10 is what this one must equal, in name and in
  // bytes.
  const Outcome o =
      zolt_in(zeros.path(), {"generate", "-t", "II", "-n", "010", "-s", "010", "-i", "010", "-j", "02"});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  ASSERT_EQ(files_in(zeros.path()), std::vector<std::string>{"QORII10_10-s10.txt"});
  EXPECT_EQ(read_file(zeros / "QORII10_10-s10.txt"), read_file(plain / "QORII10_10-s10.txt"));

  // verify reads its numbers the same way: seed 010 is the seed 10 the
  // file was made with, not 8.
  fs::rename(zeros / "QORII10_10-s10.txt", zeros / "instance.txt");
  // After the renaming the file name gives no hint, so the verdict rests on the numbers in the
  // options alone.
  const Outcome v =
      zolt_in(zeros.path(), {"verify", "-t", "II", "-n", "010", "-i", "010", "-s", "010", "instance.txt"});
  EXPECT_EQ(v.exit_code, 0) << v.err;
  EXPECT_EQ(v.out, "instance.txt: ok (1 copy)\n");
}

// Neither a nor a/b exists at first, so the command has to make both levels.
TEST(ZoltUsage, MissingOutputFolderIsMade) {
  TempDir dir;
  const Outcome o =
      zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "2", "-o", "a/b"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(files_in(dir / "a/b"), std::vector<std::string>{"QORI2_3-s1.txt"});

  // A file where the folder should be is a failure that names it.
  zolt::test::write_file(dir / "f", "");
  // The call is well formed and fails on the state of the disk. It therefore gets status 1, not 2,
  // and its message has no pointer to the help.
  const Outcome f = zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-o", "f/x"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err, "zolt: cannot make the output folder f/x: Not a directory\n");
}

// Help and the version go to standard output with status 0; `help` and -V
// are the same as --help and --version.
TEST(ZoltUsage, HelpAndVersion) {
  TempDir dir;
  // The checks are EXPECT and not ASSERT because a failing ASSERT leaves by a plain return, which
  // does not compile in a lambda that returns a string.
  auto out_of = [&](const std::vector<std::string>& args) {
    const Outcome o = zolt_in(dir.path(), args);
    EXPECT_EQ(o.exit_code, 0) << joined(args);
    EXPECT_EQ(o.err, "") << joined(args);
    EXPECT_FALSE(o.out.empty()) << joined(args);
    return o.out;
  };
  // The compiler joins neighbouring string literals, so ZOLT_VERSION_STRING must be a literal and
  // not a variable.
  EXPECT_EQ(out_of({"--version"}), "zolt " ZOLT_VERSION_STRING "\n");
  EXPECT_EQ(out_of({"-V"}), "zolt " ZOLT_VERSION_STRING "\n");
  const std::string help = out_of({"--help"});
  EXPECT_EQ(out_of({"help"}), help);
  EXPECT_EQ(out_of({"-h"}), help);
  for (const char* sub : {"generate", "verify", "builds", "stats", "help"}) {
    // "zolt SUB --help" is the model here: it must differ from the general help and equal what
    // "zolt help SUB" prints.
    const std::string own = out_of({sub, "--help"});
    EXPECT_NE(own, help) << sub;
    // Its own footer or none, never that of zolt.
    EXPECT_EQ(own.find("Run 'zolt help SUBCOMMAND'"), std::string::npos) << sub;
    EXPECT_EQ(out_of({"help", sub}), own) << sub;
    EXPECT_NE(help.find(sub), std::string::npos) << sub;
  }
  // What a user must know before the first run.
  const std::string generate = out_of({"help", "generate"});
  // These checks look for the exact words in one piece, so a rewording of the help, or a line
  // break inside the phrase, needs a change here too.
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
  // Four programs, one line each, and one line more above or below them.
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 5) << table.out;
  // The row is matched with its column gaps, so a change of the table's widths shows up here.
  EXPECT_NE(
      table.out.find("ZOLT_instance_II_5000  II    5000    10000  QORII1_5000.txt ... QORII10_5000.txt"),
      std::string::npos)
      << table.out;
  const Outcome json = zolt_in(dir.path(), {"builds", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out.front(), '[');
  // Objects are counted by their opening braces: one for each of the 4 programs and 40 for their
  // instances, ten to a program. A new nested object would change the sum.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '{'), 4 + 40);
}

// Output that cannot be written is a failure (status 1, one line), never a
// success over lost text.
TEST(ZoltUsage, StandardOutputThatFailsIsAFailure) {
  TempDir dir;
  // Gives the verify call below a good file, so that its status 1 can come only from the lost
  // output.
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1"}).exit_code, 0);
  // One call for each kind of text on standard output: help, version, the table, JSON, verdicts
  // and, with "-o -", an instance itself.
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
    // Short text can wait in a buffer and fail only when it is flushed. The command must therefore
    // check the end of its output too, or it would leave with status 0.
    const Outcome full = zolt_with(">/dev/full", dir.path(), args);
    EXPECT_EQ(full.exit_code, 1) << joined(args);
    EXPECT_EQ(full.err, "zolt: cannot write to standard output: No space left on device\n") << joined(args);
    // Here descriptor 1 does not exist at all, so the write fails with EBADF, which gives the
    // other message.
    const Outcome closed = zolt_with(">&-", dir.path(), args);
    EXPECT_EQ(closed.exit_code, 1) << joined(args);
    EXPECT_EQ(closed.err, "zolt: cannot write to standard output: Bad file descriptor\n") << joined(args);
  }
  // The same verify with somewhere to write succeeds, and a command that
  // prints nothing needs no standard output.
  EXPECT_EQ(zolt_in(dir.path(), {"verify", "-s", "1", "QORI1_3-s1.txt"}).out,
            "QORI1_3-s1.txt: ok (1 copy)\n");
  // With descriptor 1 closed, the next file opened can be given that number. The instance must
  // still come out whole and the command must not complain.
  const Outcome quiet =
      zolt_with(">&-", dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "2"});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  // Instance 1 is from the start of the test and instance 2 from the quiet run; the failed calls
  // added nothing. The extra parentheses keep the macro from splitting the braced list at its
  // comma.
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"QORI1_3-s1.txt", "QORI2_3-s1.txt"}));
}

// A reader that stops early ("| head"): verify ends quietly by SIGPIPE, as
// coreutils do, instead of telling of a broken pipe.
TEST(ZoltUsage, AReaderThatStopsEarlyEndsVerifyQuietly) {
  TempDir dir;
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1"}).exit_code, 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);  // without O_CLOEXEC: the write end is handed on
  // The reader is gone before the command starts, so its first write is sure to meet a broken
  // pipe. Closing this end later would leave the result to timing.
  close(ends[0]);
  // The shell inherits the write end and makes it the standard output under its number. Through
  // exec the command itself dies of the signal; a shell that waited for it would turn that into an
  // ordinary exit status.
  const Outcome o = zolt::test::run("/bin/sh",
                                    {"-c", "exec \"$0\" \"$@\" >&" + std::to_string(ends[1]), kZolt.string(),
                                     "verify", "-s", "1", "QORI1_3-s1.txt"},
                                    dir.path());
  close(ends[1]);
  // Death by the signal is what is asked for, not an exit code, so a command that caught the
  // failed write and left with status 1 would not pass.
  EXPECT_EQ(o.signal, SIGPIPE);
  EXPECT_EQ(o.err, "");
}

}  // namespace
