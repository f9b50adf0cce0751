// SPDX-License-Identifier: MIT
// The zolt command end to end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_state.h"
#include "support/instances.h"
#include "support/npy.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"
#include "zolt/make_instance.h"

namespace {

namespace fs = std::filesystem;
using zolt::WeightType;
using zolt::test::files_in;
using zolt::test::first_difference;
using zolt::test::Outcome;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;

// Runs the built zolt program as a child process in temporary folders and compares its exit code,
// its two output streams and the files it leaves with texts spelled out here or computed by the
// support code. Most tests go through zolt_in; those that need a shell, a terminal, a signal or a
// held lock start kZolt through run, TerminalRun or Process. Where two writers must meet, the test
// takes a LockHolder first, starts the child, waits until it is queued and then lets go. The
// expected status is 0 for success, 1 for a failed run or check and 2 for a wrong call.
const fs::path kZolt = ZOLT_CLI;

// The child works in `dir`, so plain names in `args` and the default output land there, and
// messages about written files name them as ./NAME. `limits` are resource limits for the child,
// such as a largest file size, which the tests of failing writes depend on.
Outcome zolt_in(const fs::path& dir, std::vector<std::string> args,
                const std::vector<zolt::test::Limit>& limits = {}) {
  return zolt::test::run(kZolt, args, dir, limits);
}

// zolt is given neither a seed nor instance numbers here, so its defaults for type II with 3000
// points must be those of the fixed program, which takes no arguments at all.
TEST(ZoltGenerate, SameBytesAsTheFixedProgram) {
  TempDir fixed;
  TempDir ours;
  ASSERT_EQ(zolt::test::run(ZOLT_INSTANCE_II_3000, {}, fixed.path()).exit_code, 0);
  const Outcome o = zolt_in(ours.path(), {"generate", "--type", "II", "--points", "3000"});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");  // no progress line when standard error is no terminal
  // Must come before the loop, which walks the names of the fixed program alone: a file that zolt
  // wrote in excess would go unnoticed there.
  ASSERT_EQ(files_in(ours.path()), files_in(fixed.path()));
  for (const std::string& name : files_in(fixed.path())) {
    // first_difference gives an empty text for equal inputs, so a mismatch reports the difference,
    // where comparing the contents directly would print both whole files.
    EXPECT_EQ(first_difference(read_file(ours / name), read_file(fixed / name)), "") << name;
  }
  // zolt builds tells the size of every file the program wrote.
  const Outcome builds = zolt_in(ours.path(), {"builds", "--json"});
  ASSERT_EQ(builds.exit_code, 0) << builds.err;
  for (const std::string& name : files_in(fixed.path())) {
    // The closing brace makes the whole byte count match: without it, a count of 12 would also be
    // found in an entry that says 123.
    const std::string entry =
        "\"name\": \"" + name + "\", \"bytes\": " + std::to_string(fs::file_size(fixed / name)) + "}";
    EXPECT_NE(builds.out.find(entry), std::string::npos) << entry;
  }
}

TEST(ZoltGenerate, EqualsThePlainPathForOtherParameters) {
  struct Case {
    std::vector<std::string> args;
    WeightType type;
    int N;
    std::uint32_t seed;
    int tt;
    std::string file;
  };
  const Case cases[] = {
      {{"-t", "I", "-n", "1", "-s", "9"}, WeightType::I, 1, 9, 10, "QORI10_1-s9.txt"},
      {{"-t", "ii", "-n", "3", "-s", "4294967295", "-i", "2"},
       WeightType::II,
       3,
       4294967295u,
       2,
       "QORII2_3-s4294967295.txt"},
      {{"-t", "I", "-n", "150", "-s", "123", "-i", "3"}, WeightType::I, 150, 123, 3, "QORI3_150-s123.txt"},
      {{"-t", "II", "-n", "240", "-s", "0", "-i", "5", "--prefix", "X"},
       WeightType::II,
       240,
       0,
       5,
       "X5_240-s0.txt"},
      {{"-t", "I", "-n", "3000", "-i", "7", "--jobs", "3"}, WeightType::I, 3000, 3000, 7, "QORI7_3000.txt"},
      // The name carries the seed unless type, points and seed are a fixed
      // build's: the seed of the type I build with type II is another's.
      {{"-t", "I", "-n", "3000", "-s", "7", "-i", "7"}, WeightType::I, 3000, 7, 7, "QORI7_3000-s7.txt"},
      {{"-t", "II", "-n", "3000", "-s", "3000", "-i", "1"},
       WeightType::II,
       3000,
       3000,
       1,
       "QORII1_3000-s3000.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args{"generate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = zolt_in(dir.path(), args);
    ASSERT_EQ(o.exit_code, 0) << o.err;
    if (c.N == 3000) {
      // The name only: the bytes of one instance alone are checked against
      // the fixed program above, and the plain path is slow at this size.
      EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{c.file});
      continue;
    }
    EXPECT_EQ(first_difference(read_file(dir / c.file),
                               zolt::test::plain_instance_text({c.type, c.N, c.seed, c.tt})),
              "")
        << c.file;
  }
}

TEST(ZoltGenerate, AppendsByDefaultAndReplacesOnRequest) {
  TempDir dir;
  const std::vector<std::string> one{"generate", "-t", "I", "-n", "20", "-s", "1", "-i", "1"};
  ASSERT_EQ(zolt_in(dir.path(), one).exit_code, 0);
  ASSERT_EQ(zolt_in(dir.path(), one).exit_code, 0);
  const std::string instance = zolt::test::plain_instance_text({WeightType::I, 20, 1u, 1});
  EXPECT_EQ(read_file(dir / "QORI1_20-s1.txt"), instance + instance);
  std::vector<std::string> replace = one;
  replace.push_back("--replace");
  ASSERT_EQ(zolt_in(dir.path(), replace).exit_code, 0);
  EXPECT_EQ(read_file(dir / "QORI1_20-s1.txt"), instance);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"QORI1_20-s1.txt"});
}

// Interrupted while replacing, even by SIGKILL, which no program can catch:
// the old file stays as it was, and nothing else is left behind.
TEST(ZoltGenerate, InterruptedReplaceLeavesTheOldFile) {
  for (const int sig : {SIGTERM, SIGKILL}) {
    TempDir dir;
    write_file(dir / "QORI1_8000-s1.txt", "old\r\n");
    // One thread: the 690 MB take a second or more, so that a test slowed by
    // a loaded machine still sees the text being written before it ends.
    zolt::test::Process p(kZolt,
                          {"generate", "-t", "I", "-n", "8000", "-s", "1", "-i", "1", "-j", "1", "--replace"},
                          dir.path());
    ASSERT_TRUE(p.await([&] { return zolt::test::unnamed_file_size(p.pid()) != 0; }, 60));
    p.kill(sig);
    const Outcome o = p.wait();
    EXPECT_EQ(o.signal, sig) << "exit code " << o.exit_code << ": " << o.err;
    EXPECT_EQ(read_file(dir / "QORI1_8000-s1.txt"), "old\r\n") << strsignal(sig);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"QORI1_8000-s1.txt"}) << strsignal(sig);
  }
}

TEST(ZoltGenerate, ReplaceKeepsThePermissionBits) {
  TempDir dir;
  // With 0444 not even the owner may write the file, yet --replace has to succeed and leave the
  // bits at 0444. A replacement that opened the old file for writing would fail here for an
  // ordinary user.
  for (const fs::perms bits : {fs::perms(0600), fs::perms(0640), fs::perms(0444)}) {
    write_file(dir / "QORI1_3000.txt", "old\r\n");
    fs::permissions(dir / "QORI1_3000.txt", bits);
    const Outcome o = zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3000", "-i", "1", "--replace"});
    EXPECT_EQ(o.exit_code, 0) << o.err;
    EXPECT_EQ(fs::status(dir / "QORI1_3000.txt").permissions(), bits) << static_cast<unsigned>(bits);
    EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), {"QORI1_3000.txt"}),
              std::vector<std::string>{"QORI1_3000.txt: ok (1 copy)"});
    // Each round starts without the file, so the bits it finds come from its own fs::permissions
    // call and the order of the three does not matter.
    fs::remove(dir / "QORI1_3000.txt");
  }
}

TEST(ZoltGenerate, NpyReplacesAFileOnlyWithReplace) {
  TempDir dir;
  write_file(dir / "QORII2_30-s7.npy", "old");
  const std::vector<std::string> npy{"generate", "-t", "II", "-n", "30", "-s", "7", "-i", "2", "--npy"};
  const Outcome refused = zolt_in(dir.path(), npy);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "zolt: ./QORII2_30-s7.npy already exists; not replacing it\n");
  EXPECT_EQ(read_file(dir / "QORII2_30-s7.npy"), "old");
  std::vector<std::string> replace = npy;
  replace.push_back("--replace");
  const Outcome replaced = zolt_in(dir.path(), replace);
  EXPECT_EQ(replaced.exit_code, 0) << replaced.err;
  const auto shape = zolt::test::parse_npy_header(read_file(dir / "QORII2_30-s7.npy"));
  ASSERT_TRUE(shape.has_value());
  EXPECT_EQ(shape->N, 30);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"QORII2_30-s7.npy"});
}

// What stands at the name may not be written: one line, status 1, at once,
// and the folder as it was. Only whole copies of the same instance are
// appended to; anything else can still be replaced.
TEST(ZoltGenerate, TargetsThatAreRefused) {
  struct Case {
    std::function<void(const fs::path&)> make;
    std::vector<std::string> options;
    std::string refusal;  // "" when written
  };
  const auto dangling = [](const fs::path& f) { fs::create_symlink("/nonexistent/x", f); };
  const auto link = [](const fs::path& f) {
    write_file(f.parent_path() / "elsewhere", "theirs\r\n");
    fs::create_symlink("elsewhere", f);
  };
  const auto fifo = [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0666), 0); };
  // Content that is not whole copies of this very instance.
  const std::string instance = zolt::test::plain_instance_text({WeightType::I, 20, 1u, 1});
  const auto holding = [](std::string content) {
    return [content](const fs::path& f) { write_file(f, content); };
  };
  const auto broken = holding(instance.substr(0, 20));
  const auto cut = holding(instance + instance.substr(0, instance.find('\n', 300) + 1));
  const auto seed_2 = holding(zolt::test::plain_instance_text({WeightType::I, 20, 2u, 1}));
  const auto instance_2 = holding(zolt::test::plain_instance_text({WeightType::I, 20, 1u, 2}));
  const auto twice_then_other =
      holding(instance + instance + zolt::test::plain_instance_text({WeightType::I, 20, 2u, 1}));
  const auto foreign = holding(std::string(instance.size(), 'x'));
  const auto whole_lines = holding("old\r\n");
  const std::string linked = "./QORI1_20-s1.txt is a symbolic link; not writing through it";
  const std::string fifo_refused = "./QORI1_20-s1.txt is a FIFO, not a regular file; not writing to it";
  const std::string advice = " ('zolt verify' tells what it holds; 'zolt generate --replace' writes it anew)";
  const std::string other =
      "./QORI1_20-s1.txt holds another instance or foreign data; not appending to it" + advice;
  const Case cases[] = {
      {dangling, {}, linked},
      {dangling, {"--replace"}, linked},
      {link, {}, linked},
      {link, {"--replace"}, linked},
      {fifo, {}, fifo_refused},
      {fifo, {"--replace"}, fifo_refused},
      {broken, {}, "./QORI1_20-s1.txt holds part of a copy of this instance; not appending to it" + advice},
      {broken, {"--replace"}, ""},
      {cut, {}, "./QORI1_20-s1.txt holds 1 whole copy and part of another; not appending to it" + advice},
      {cut, {"--replace"}, ""},
      {seed_2, {}, other},
      {instance_2, {}, other},
      {twice_then_other, {}, other},
      {foreign, {}, other},
      {whole_lines, {}, other},
      {whole_lines, {"--replace"}, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir / "QORI1_20-s1.txt");
    const auto before = zolt::test::folder_state(dir.path());
    std::vector<std::string> args{"generate", "-t", "I", "-n", "20", "-s", "1", "-i", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    zolt::test::Process p(kZolt, args, dir.path());
    const Outcome o = p.wait_at_most(60);
    if (c.refusal.empty()) {
      EXPECT_EQ(o.exit_code, 0) << o.err;
      EXPECT_EQ(read_file(dir / "QORI1_20-s1.txt"),
                zolt::test::plain_instance_text({WeightType::I, 20, 1u, 1}));
    } else {
      EXPECT_EQ(o.exit_code, 1) << c.refusal;
      EXPECT_EQ(o.err, "zolt: " + c.refusal + "\n");
      EXPECT_EQ(zolt::test::folder_state(dir.path()), before) << c.refusal;
    }
  }
}

// Copies that depart from the instance only in their middle, beyond the
// stretches checked before the append (zeros a preallocating download
// leaves, a weight changed in the second copy, the lines of another seed
// in the same place): the whole file is compared while the new copy is
// written, the append is undone and the file left as it was.
TEST(ZoltGenerate, AppendsOnlyAfterCopiesWholeToTheirMiddle) {
  const std::string one = zolt::test::plain_instance_text({WeightType::I, 300, 1u, 1});
  const std::string other_seed = zolt::test::plain_instance_text({WeightType::I, 300, 2u, 1});
  const std::size_t middle = one.find('\n', one.size() / 2) + 1;
  std::string zeros = one;
  zeros.replace(middle, 4096, std::string(4096, '\0'));
  std::string changed = one;
  changed[one.find(" \r\n", middle) - 1] ^= 1;  // the last digit of a weight
  // Another seed's bytes in place of one line from `middle`, where they
  // end in a line end too: a copy joined from two seeds' text.
  std::string joined = one;
  for (std::size_t at = middle; joined == one;) {
    const std::size_t end = one.find('\n', at) + 1;
    if (other_seed.compare(at, end - at, one, at, end - at) != 0 && other_seed[end - 1] == '\n')
      joined.replace(at, end - at, other_seed, at, end - at);
    at = end;
  }
  const std::string refused =
      "zolt: ./QORI1_300-s1.txt holds another instance or foreign data; not appending to it ('zolt verify' "
      "tells what it holds; 'zolt generate --replace' writes it anew)\n";
  for (const std::string& content : {zeros, one + changed, joined}) {
    for (const char* jobs : {"1", "4"}) {
      TempDir dir;
      write_file(dir / "QORI1_300-s1.txt", content);
      const Outcome o =
          zolt_in(dir.path(), {"generate", "-t", "I", "-n", "300", "-s", "1", "-i", "1", "-j", jobs});
      EXPECT_EQ(o.exit_code, 1) << jobs;
      EXPECT_EQ(o.err, refused);
      EXPECT_TRUE(read_file(dir / "QORI1_300-s1.txt") == content) << "the file changed, -j " << jobs;
    }
  }
  // Whole copies are still appended to.
  TempDir dir;
  write_file(dir / "QORI1_300-s1.txt", one + one);
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "300", "-s", "1", "-i", "1"}).exit_code, 0);
  EXPECT_TRUE(read_file(dir / "QORI1_300-s1.txt") == one + one + one);
}

// The output folder removed while a run waits for a file in it: every
// writer says so once and ends at once, with nothing left.
TEST(ZoltGenerate, OutputFolderRemovedDuringTheRun) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> writers{
      {{}, "QORI1_3000.txt"}, {{"--replace"}, "QORI1_3000.txt"}, {{"--npy", "--replace"}, "QORI1_3000.npy"}};
  for (const auto& [options, file] : writers) {
    TempDir dir;
    fs::create_directory(dir / "out");
    auto held = std::make_unique<zolt::test::LockHolder>(dir / "out" / file);
    std::vector<std::string> args{"generate", "-t", "I", "-n", "3000", "-i", "1-3", "-o", "out", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    zolt::test::Process p(kZolt, args, dir.path());
    ASSERT_TRUE(zolt::test::await_lock_waiters(dir / "out" / file, 1, {p.pid()}));
    fs::remove_all(dir / "out");
    held.reset();
    const Outcome o = p.wait_at_most(60);
    EXPECT_EQ(o.signal, 0) << file << ": still running after a minute";
    EXPECT_EQ(o.exit_code, 1) << file;
    EXPECT_EQ(o.err, "zolt: waiting for out/" + file +
                         ", which another run is writing\nzolt: cannot create out/" + file +
                         ": No such file or directory\n");
    EXPECT_TRUE(files_in(dir.path()).empty());
  }
}

// A run killed by SIGKILL in the moment between two steps of a --replace
// leaves a hidden copy, named with its process number: the next run in the
// folder removes it, unless its writer still holds it.
TEST(ZoltGenerate, LeftoversOfDeadRunsAreRemoved) {
  TempDir dir;
  write_file(dir / ".QORI2_20.txt.partial-4194304-0", "1   2    3.08 \r\n");
  write_file(dir / ".QORI3_20.npy.partial-4194304-1", "x");
  const zolt::test::LockHolder live(dir / ".QORI4_20.txt.partial-1-0");
  const Outcome o = zolt_in(dir.path(), {"generate", "-t", "I", "-n", "20", "-s", "1", "-i", "1"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{".QORI4_20.txt.partial-1-0", "QORI1_20-s1.txt"}));
}

// Two runs at once take turns, file by file; each is made to wait for the
// first file so that they really meet.
TEST(ZoltGenerate, TwoRunsAtOnceWriteTwoWholeCopies) {
  TempDir dir;
  const std::vector<std::string> args{"generate", "-t", "II", "-n", "3000", "-i", "1-3"};
  auto held = std::make_unique<zolt::test::LockHolder>(dir / "QORII1_3000.txt");
  zolt::test::Process a(kZolt, args, dir.path());
  zolt::test::Process b(kZolt, args, dir.path());
  ASSERT_TRUE(zolt::test::await_lock_waiters(dir / "QORII1_3000.txt", 2, {a.pid(), b.pid()}));
  held.reset();
  const Outcome first = a.wait();
  const Outcome second = b.wait();
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(second.exit_code, 0) << second.err;
  // Without a terminal too, for a batch job's log: each told the wait of a
  // second for the first file (and maybe for a turn at a later one).
  for (const std::string& err : {first.err, second.err}) {
    EXPECT_EQ(err.rfind("zolt: waiting for ./QORII1_3000.txt, which another run is writing\n", 0), 0u) << err;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line == "zolt: waiting for ./QORII1_3000.txt, which another run is writing" ||
                  line == "zolt: waiting for ./QORII2_3000.txt, which another run is writing" ||
                  line == "zolt: waiting for ./QORII3_3000.txt, which another run is writing")
          << line;
    }
  }
  EXPECT_EQ(
      zolt::test::verdicts(kZolt, dir.path(), {"QORII1_3000.txt", "QORII2_3000.txt", "QORII3_3000.txt"}),
      (std::vector<std::string>{"QORII1_3000.txt: ok (2 copies)", "QORII2_3000.txt: ok (2 copies)",
                                "QORII3_3000.txt: ok (2 copies)"}));
}

// On a terminal, a run that waits for a file says which.
TEST(ZoltGenerate, SaysWhichFileItWaitsForOnATerminal) {
  TempDir dir;
  auto held = std::make_unique<zolt::test::LockHolder>(dir / "QORI1_20-s1.txt");
  zolt::test::TerminalRun run(kZolt, {"generate", "-t", "I", "-n", "20", "-s", "1", "-i", "1", "-q"},
                              dir.path());
  ASSERT_TRUE(zolt::test::await_lock_waiters(dir / "QORI1_20-s1.txt", 1, {run.pid()}));
  held.reset();
  const Outcome o = run.wait();
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.out, "zolt: waiting for ./QORI1_20-s1.txt, which another run is writing\r\n");
  EXPECT_EQ(read_file(dir / "QORI1_20-s1.txt"), zolt::test::plain_instance_text({WeightType::I, 20, 1u, 1}));
}

TEST(ZoltGenerate, NoThreadCanStart) {
#if defined(ZOLT_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own threads need the process limit too";
#endif
  TempDir dir;
  // A limit on the number of processes does not bind root, so a test run as root starts the child
  // as user 65534; 0 is passed when the tests already run as an ordinary user.
  const uid_t nobody = geteuid() == 0 ? 65534 : 0;
  // Threads count against RLIMIT_NPROC, and the child alone uses up the limit of 1. Starting its
  // first thread therefore fails with EAGAIN, whose text ends the message expected below, and at
  // that point no output file may exist yet.
  const Outcome o = zolt::test::run(kZolt, {"generate", "-t", "I", "-n", "20", "-s", "1"}, dir.path(),
                                    {{RLIMIT_NPROC, 1}}, nobody);
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "zolt: cannot start the signal watcher thread: Resource temporarily unavailable\n");
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// Appending or replacing, the message names the user's file, never a
// temporary one, and the file stays as it was.
TEST(ZoltGenerate, WriteFailureLeavesTheFileAsItWas) {
  for (const bool replace : {false, true}) {
    TempDir dir;
    std::vector<std::string> args{"generate", "-t", "I", "-n", "3000", "-i", "2"};
    ASSERT_EQ(zolt_in(dir.path(), args).exit_code, 0);  // only a whole copy is appended to
    const std::string kept = read_file(dir / "QORI2_3000.txt");
    if (replace) args.push_back("--replace");
    // The limit leaves 10 << 20 = 10485760 bytes for new text, while 4498500 lines of at least 16
    // bytes need about 72 MB, so the write fails partway and what was written has to be undone. An
    // append starts behind the kept copy, whose size is added; a replacement starts from nothing.
    const Outcome o = zolt_in(dir.path(), args, {{RLIMIT_FSIZE, (replace ? 0 : kept.size()) + (10 << 20)}});
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends a process by default. A status of 1
    // with a message shows that zolt gets the error from the write instead.
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(o.err, "zolt: cannot write ./QORI2_3000.txt: File too large\n");
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of some 72 MB.
    EXPECT_TRUE(read_file(dir / "QORI2_3000.txt") == kept);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"QORI2_3000.txt"});
  }
}

// Ten files written at once, one of which fails: the files before it are
// whole, it keeps what it held, and no file after it is left, not even one
// that was complete before the failure. A file that cannot take the append
// (the size limit: it held one copy of 6.3 MB already) fails while written;
// a folder in a file's place fails at the open, after the files before it
// are written.
TEST(ZoltGenerate, AFailingFileLeavesTheFilesBeforeItWholeAndNoneAfter) {
  struct Case {
    int failing;
    std::function<void(const fs::path&)> make;
    std::string failure;
  };
  const std::string held = zolt::test::streamed_text({WeightType::I, 800, 1u, 3});
  const Case cases[] = {
      {3, [&](const fs::path& f) { write_file(f, held); }, "cannot write ./QORI3_800-s1.txt: File too large"},
      {4, [](const fs::path& f) { fs::create_directory(f); },
       "cannot open ./QORI4_800-s1.txt: Is a directory"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string failing = "QORI" + std::to_string(c.failing) + "_800-s1.txt";
    c.make(dir / failing);
    const Outcome o = zolt_in(dir.path(), {"generate", "-t", "I", "-n", "800", "-s", "1", "-j", "10"},
                              {{RLIMIT_FSIZE, 10 << 20}});
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(o.err, "zolt: " + c.failure + "\n");
    std::vector<std::string> whole;
    for (int tt = 1; tt < c.failing; ++tt) {
      whole.push_back("QORI" + std::to_string(tt) + "_800-s1.txt");
      EXPECT_EQ(first_difference(read_file(dir / whole.back()),
                                 zolt::test::streamed_text({WeightType::I, 800, 1u, tt})),
                "")
          << whole.back();
    }
    whole.push_back(failing);
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(files_in(dir.path()), whole) << c.failure;
    if (c.failing == 3) {
      EXPECT_EQ(read_file(dir / failing), held);
    }
  }
}

// The .npy matrix holds the file values, what reading the text gives, and
// with --stored-weights the doubles behind the text; the flag alone, without
// --npy, is a wrong call.
// --hundredths: the exact form, int16 little-endian, each entry the
// text's hundredths as make_instance_i16 gives them.
TEST(ZoltGenerate, NpyHundredthsAreTheExactForm) {
  TempDir dir;
  const int N = 120;
  const Outcome o = zolt_in(
      dir.path(), {"generate", "-t", "I", "-n", "120", "-s", "9", "-i", "3", "--npy", "--hundredths"});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  const std::string bytes = read_file(dir.path() / "QORI3_120-s9.npy");
  ASSERT_GT(bytes.size(), 10u);
  const std::size_t offset =
      10 + (static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8));
  EXPECT_EQ(bytes.substr(10, 17), "{'descr': '<i2', ");
  EXPECT_EQ(offset % 64, 0u);
  ASSERT_EQ(bytes.size(), offset + static_cast<std::size_t>(N) * N * 2);
  const zolt::InstanceMatrixI16 want = zolt::make_instance_i16({WeightType::I, N, 9u, 3});
  for (std::size_t c = 0; c < want.weights.size(); ++c) {
    const auto low = static_cast<unsigned char>(bytes[offset + 2 * c]);
    const auto high = static_cast<unsigned char>(bytes[offset + 2 * c + 1]);
    ASSERT_EQ(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))), want.weights[c]) << c;
  }
}

TEST(ZoltGenerate, NpyFileHoldsTheMatrix) {
  TempDir dir;
  const int N = 300;
  const zolt::InstanceId id{WeightType::II, N, 77u, 2};
  const std::vector<std::string> npy{"generate", "-t", "II", "-n", "300", "-s", "77", "-i", "2", "--npy"};
  std::string bytes;
  const zolt::test::Matrix plain = zolt::test::plain_instance(id);
  const zolt::test::Matrix file = zolt::test::plain_file_values(id);
  for (const bool stored : {true, false}) {
    std::vector<std::string> args = npy;
    args.push_back("--replace");
    if (stored) args.push_back("--stored-weights");
    const Outcome o = zolt_in(dir.path(), args);
    ASSERT_EQ(o.exit_code, 0) << o.err;
    bytes = read_file(dir / "QORII2_300-s77.npy");
    const auto shape = zolt::test::parse_npy_header(bytes);
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->N, N);
    EXPECT_EQ(shape->data_offset % 64, 0u);
    ASSERT_EQ(bytes.size(), shape->data_offset + static_cast<std::size_t>(N) * N * 8);
    std::vector<double> cells(static_cast<std::size_t>(N) * N);
    std::memcpy(cells.data(), bytes.data() + shape->data_offset, cells.size() * 8);
    const std::vector<double>& expected = stored ? plain.cells : file.cells;
    EXPECT_EQ(zolt::test::first_bit_difference(cells.data(), expected.data(), cells.size()), "") << stored;
  }
  const Outcome alone =
      zolt_in(dir.path(), {"generate", "-t", "II", "-n", "30", "-s", "7", "--stored-weights"});
  EXPECT_EQ(alone.exit_code, 2);
  EXPECT_EQ(alone.err, "zolt: --stored-weights requires --npy (see 'zolt generate --help')\n");
  auto cell = [&](int i, int j) {
    const auto shape = zolt::test::parse_npy_header(bytes);
    double d = 0;
    std::memcpy(&d, bytes.data() + shape->data_offset + (static_cast<std::size_t>(i) * N + j) * 8, 8);
    return d;
  };
  // NumPy itself, where it is installed, reads the same matrix.
  std::string python;
  for (const char* candidate : {"python3", "/usr/bin/python3"}) {
    if (python.empty() &&
        std::system((std::string(candidate) + " -c 'import numpy' 2>/dev/null").c_str()) == 0) {
      python = candidate;
    }
  }
  if (python.empty()) GTEST_SKIP() << "NumPy is not installed";
  const std::string script = "import numpy; a = numpy.load('" + (dir / "QORII2_300-s77.npy").string() +
                             "', mmap_mode='r'); print(a.shape, a.dtype, (a == a.T).all(), a[3, 250].hex())";
  FILE* pipe = popen((python + " -c \"" + script + "\"").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[200] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  char hex[40];
  std::snprintf(hex, sizeof hex, "%a", cell(3, 250));
  const std::string printed = line;
  EXPECT_EQ(printed.substr(0, 28), "(300, 300) float64 True 0x1.");
  // Python's hex() and printf's %a write the same digits.
  EXPECT_EQ(printed.substr(printed.find("0x") + 4, 13), std::string(hex).substr(4, 13));
}

// Gives each test a folder with a whole QORI1_3000.txt, written by zolt itself, and keeps its text
// in `good`. verify() overwrites the file, so tests derive their damaged texts from `good` and not
// from what is on disk.
class ZoltVerify : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on an empty `good`.
  void SetUp() override {
    ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "3000", "-i", "1"}).exit_code, 0);
    good = read_file(dir / "QORI1_3000.txt");
  }
  // Keeps the name QORI1_3000.txt whatever the text is, because zolt reads the type, the points
  // and the instance from it and derives the seed from those.
  Outcome verify(const std::string& text) {
    write_file(dir / "QORI1_3000.txt", text);
    return zolt_in(dir.path(), {"verify", "QORI1_3000.txt"});
  }
  TempDir dir;
  std::string good;
};

using zolt::test::line_of;
using zolt::test::line_start;

TEST_F(ZoltVerify, Verdicts) {
  std::string changed = good;
  changed.replace(line_start(good, 5), 14, "1   6    9.99 ");
  const std::string name = "QORI1_3000.txt: ";
  const std::pair<std::string, std::string> cases[] = {
      {good, name + "ok (1 copy)\n"},
      {good + good, name + "ok (2 copies)\n"},
      {changed, name + "line 5: expected '" + line_of(good, 5) + "', found '1   6    9.99 '\n"},
      {good.substr(0, line_start(good, 60) + 5), name + "line 60 is cut short: expected '" +
                                                     line_of(good, 60) +
                                                     "', found '1   6' at the end of the file\n"},
      {good.substr(0, line_start(good, 60)), name + "ends after line 59; 0 whole copies and a partial one\n"},
      {good + good.substr(0, line_start(good, 2)),
       name + "ends after line 4498501; 1 whole copy and a partial one\n"},
      {good + "x", name + "line 4498501: expected '" + line_of(good, 1) + "', found 'x'\n"},
      {"", name + "empty (an instance has 4498500 lines)\n"},
  };
  for (const auto& [text, verdict] : cases) {
    const Outcome o = verify(text);
    EXPECT_EQ(o.out, verdict);
    // The punctuation around "ok" keeps the search from matching some other verdict; all verdicts
    // but the ok ones go with status 1.
    EXPECT_EQ(o.exit_code, verdict.find(": ok (") != std::string::npos ? 0 : 1) << verdict;
  }
}

// Standard input, a pipe, a process substitution, a FIFO and gzip data are
// read as streams; a name that tells nothing needs the overrides.
TEST_F(ZoltVerify, StreamsAndCompressedFiles) {
  ASSERT_EQ(
      zolt::test::run("/bin/sh", {"-c", "gzip -c QORI1_3000.txt > QORI1_3000.txt.gz"}, dir.path()).exit_code,
      0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::string z = kZolt.string();
  const std::string given = " -t I -n 3000 -i 1 ";
  const std::pair<std::string, std::string> cases[] = {
      {z + " verify" + given + "- < QORI1_3000.txt", "-: ok (1 copy)\n"},
      {"cat QORI1_3000.txt QORI1_3000.txt | " + z + " verify" + given + "-", "-: ok (2 copies)\n"},
      {z + " verify QORI1_3000.txt.gz", "QORI1_3000.txt.gz: ok (1 copy)\n"},
      {"gzip -dc QORI1_3000.txt.gz | tr -d '\\r' | " + z + " verify" + given + "-",
       "-: line 1 ends in LF; the format uses CR LF\n"},
      {"cat QORI1_3000.txt > fifo & " + z + " verify" + given + "fifo; wait", "fifo: ok (1 copy)\n"},
  };
  for (const auto& [command, out] : cases) {
    const Outcome o = zolt::test::run("/bin/sh", {"-c", command}, dir.path());
    EXPECT_EQ(o.out, out) << command << "\n" << o.err;
  }
  const Outcome unnamed = zolt::test::run("/bin/sh", {"-c", z + " verify - < QORI1_3000.txt"}, dir.path());
  EXPECT_EQ(unnamed.exit_code, 2);
  EXPECT_EQ(unnamed.err,
            "zolt: cannot tell the instance of - from its name; give --type, --points and --instance (see "
            "'zolt verify --help')\n");
}

TEST_F(ZoltVerify, OverridesAndSeveralFiles) {
  fs::rename(dir / "QORI1_3000.txt", dir / "download.txt");
  const Outcome named = zolt_in(dir.path(), {"verify", "download.txt", "-t", "I", "-n", "3000", "-i", "1"});
  EXPECT_EQ(named.out, "download.txt: ok (1 copy)\n");
  EXPECT_EQ(named.exit_code, 0);
  // The text is the one just found whole; with seed 4 in place of the usual one, the same bytes
  // must fail.
  const Outcome other_seed =
      zolt_in(dir.path(), {"verify", "download.txt", "-t", "I", "-n", "3000", "-i", "1", "-s", "4"});
  EXPECT_EQ(other_seed.exit_code, 1);
  // QORI2_3000.txt does not exist. The verdict on the first file still goes to standard output,
  // the failure goes to standard error, and one bad file is enough for status 1.
  const Outcome missing =
      zolt_in(dir.path(), {"verify", "download.txt", "QORI2_3000.txt", "-t", "I", "-n", "3000", "-i", "1"});
  EXPECT_EQ(missing.out, "download.txt: ok (1 copy)\n");
  EXPECT_EQ(missing.err, "zolt: cannot read QORI2_3000.txt: No such file or directory\n");
  EXPECT_EQ(missing.exit_code, 1);
}

// A run writing the file is waited for, and said to be on a terminal: the
// verdict is on the file it left, never on one half written.
TEST_F(ZoltVerify, WaitsForTheRunThatWritesTheFile) {
  auto held = std::make_unique<zolt::test::LockHolder>(dir / "QORI1_3000.txt");
  zolt::test::TerminalRun run(kZolt, {"verify", "QORI1_3000.txt"}, dir.path());
  ASSERT_TRUE(zolt::test::await_lock_waiters(dir / "QORI1_3000.txt", 1, {run.pid()}));
  held->append(good);
  held.reset();
  const Outcome o = run.wait();
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.out,
            "zolt: waiting for QORI1_3000.txt, which another run is writing\r\n"
            "QORI1_3000.txt: ok (2 copies)\r\n");
}

// Names are shown as lines are, escaped: one holding terminal controls
// cannot paint over the verdicts.
TEST_F(ZoltVerify, NamesAreEscaped) {
  const std::string name = "\x1b[2K\rQORI1_3000.txt";
  fs::rename(dir / "QORI1_3000.txt", dir / name);
  // name + "x" does not exist, so the message on standard error is checked for its escaping as
  // well as the verdict on standard output.
  const Outcome o = zolt_in(dir.path(), {"verify", "-t", "I", "-n", "3000", "-i", "1", name, name + "x"});
  EXPECT_EQ(o.out, "\\x1b[2K\\rQORI1_3000.txt: ok (1 copy)\n");
  EXPECT_EQ(o.err, "zolt: cannot read \\x1b[2K\\rQORI1_3000.txtx: No such file or directory\n");
}

// A small file whose name claims two billion points takes no more memory
// than any small file, and a file that cannot be checked does not stop the
// files after it.
TEST_F(ZoltVerify, MemoryIsBoundedByTheFileAndEveryFileIsChecked) {
#if defined(ZOLT_SANITIZED)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  // A single line, where the name promises 2000000000 points and so about 2 * 10^18 pairs.
  write_file(dir / "QORI1_2000000000.txt", "1   2    3.08 \r\n");
  const Outcome o = zolt_in(dir.path(), {"verify", "-s", "3000", "QORI1_2000000000.txt", "QORI1_3000.txt"},
                            {{RLIMIT_AS, rlim_t{1} << 31}});
  EXPECT_EQ(o.out,
            "QORI1_2000000000.txt: ends after line 1; 0 whole copies and a partial one\n"
            "QORI1_3000.txt: ok (1 copy)\n");
  EXPECT_EQ(o.err, "");
  // The status tells of the first file, although the last one checked is whole.
  EXPECT_EQ(o.exit_code, 1);
}

// -o -: the bytes of the files, one instance after another, and no file.
TEST(ZoltGenerateToStandardOutput, WritesTheFilesBytesInOrder) {
  TempDir dir;
  const Outcome text =
      zolt_in(dir.path(), {"generate", "-t", "II", "-n", "40", "-s", "5", "-i", "1,3", "-o", "-"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(first_difference(text.out, zolt::test::plain_instance_text({WeightType::II, 40, 5u, 1}) +
                                           zolt::test::plain_instance_text({WeightType::II, 40, 5u, 3})),
            "");
  const Outcome npy =
      zolt_in(dir.path(), {"generate", "-t", "II", "-n", "40", "-s", "5", "-i", "2", "--npy", "-o", "-"});
  ASSERT_EQ(npy.exit_code, 0) << npy.err;
  EXPECT_TRUE(files_in(dir.path()).empty());
  ASSERT_EQ(
      zolt_in(dir.path(), {"generate", "-t", "II", "-n", "40", "-s", "5", "-i", "2", "--npy"}).exit_code, 0);
  EXPECT_EQ(npy.out, read_file(dir / "QORII2_40-s5.npy"));
}

// A reader that stops early ends the run as SIGPIPE ends cat: no message,
// status 141 in the shell.
TEST(ZoltGenerateToStandardOutput, AReaderThatStopsEndsTheRunQuietly) {
  TempDir dir;
  // PIPESTATUS belongs to bash, hence /bin/bash below. Its element 0 is the status of zolt, where
  // the status of the pipeline would be that of head. A process ended by SIGPIPE, signal 13, shows
  // as 128 + 13 = 141.
  const std::string command = kZolt.string() + " generate -t I -n 3000 -o - | head -c 100 > /dev/null; " +
                              "echo \"${PIPESTATUS[0]}\"";
  const Outcome o = zolt::test::run("/bin/bash", {"-c", command}, dir.path());
  EXPECT_EQ(o.out, "141\n");
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// A standard output closed from the start is a failure, never a run that
// wrote its instance nowhere.
TEST(ZoltGenerateToStandardOutput, AClosedOneIsAFailure) {
  TempDir dir;
  // >&- closes descriptor 1 before zolt starts. The next file a process opens gets the lowest free
  // number, which would then be 1, and the instance could end up in it; the message expected below
  // is that of a write to a closed descriptor.
  const Outcome o =
      zolt::test::run("/bin/sh", {"-c", kZolt.string() + " generate -t I -n 3000 -i 1 -o - >&-"}, dir.path());
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "zolt: cannot write to standard output: Bad file descriptor\n");
  EXPECT_TRUE(files_in(dir.path()).empty());
}

TEST(ZoltGenerateToStandardOutput, ATerminalOnlyWhenAsked) {
  TempDir dir;
  const std::vector<std::string> args{"generate", "-t", "I", "-n", "3", "-s", "1", "-i", "1", "-o", "-"};
  // The same call is made twice on a terminal, without and then with --to-terminal; three points
  // keep the text at three lines.
  zolt::test::TerminalRun refused(kZolt, args, dir.path());
  const Outcome no = refused.wait();
  EXPECT_EQ(no.exit_code, 1);
  EXPECT_EQ(no.out,
            "zolt: standard output is a terminal; not writing an instance to it (--to-terminal does)\r\n");
  std::vector<std::string> asked = args;
  asked.push_back("--to-terminal");
  zolt::test::TerminalRun allowed(kZolt, asked, dir.path());
  const Outcome yes = allowed.wait();
  EXPECT_EQ(yes.exit_code, 0);
  // The terminal shows each LF as CR LF.
  std::string shown;
  for (const char c : zolt::test::plain_instance_text({WeightType::I, 3, 1u, 1})) {
    // The CR that the text has of its own stays, so a line shown ends in CR CR LF.
    if (c == '\n') shown += '\r';
    shown += c;
  }
  EXPECT_EQ(yes.out, shown);
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// Parts checked alone, each its own lines, plain or compressed; parts of
// one instance named together checked as a set, the culprit named as a
// part: a swapped, cut, missing, doubled or misplaced one.
TEST(ZoltVerifyParts, EachPartAloneAndTheSetTogether) {
  TempDir dir;
  for (const std::string form : {"", "--zstd"}) {
    for (int k = 1; k <= 3; ++k) {
      std::vector<std::string> args{"generate", "-t", "I", "-n", "300",    "-s",
                                    "7",        "-i", "1", "-q", "--part", std::to_string(k) + "/3"};
      if (!form.empty()) args.push_back(form);
      ASSERT_EQ(zolt_in(dir.path(), args).exit_code, 0);
    }
  }
  const std::string p = "QORI1_300-s7.txt.part-";
  const auto part = [&](int k) { return p + std::to_string(k) + "-of-3"; };
  const std::string ok2 = ": ok (part 2 of 3, lines 14951 to 29900 of the instance)";
  struct Case {
    std::vector<std::string> files;
    int status;
    std::vector<std::string> verdicts;
  };
  write_file(dir / "swapped.part-2-of-3", read_file(dir / part(3)));
  write_file(dir / "cut.part-2-of-3", read_file(dir / part(2)).substr(0, 100));
  write_file(dir / "long.part-2-of-3", read_file(dir / part(2)) + read_file(dir / part(3)).substr(0, 40));
  const std::vector<std::string> named{"-t", "I", "-n", "300", "-s", "7", "-i", "1"};
  const Case cases[] = {
      {{part(1), part(2), part(3)},
       0,
       {part(1) + ": ok (part 1 of 3, lines 1 to 14950 of the instance)", part(2) + ok2,
        part(3) + ": ok (part 3 of 3, lines 29901 to 44850 of the instance)"}},
      {{"QORI1_300-s7.txt.zst.part-2-of-3"}, 0, {"QORI1_300-s7.txt.zst.part-2-of-3" + ok2}},
      {{part(2)}, 0, {part(2) + ok2}},  // a part alone is no set
      {{part(1), part(3)},
       1,
       {part(1) + ": ok (part 1 of 3, lines 1 to 14950 of the instance)",
        part(3) + ": ok (part 3 of 3, lines 29901 to 44850 of the instance)",
        "QORI1_300-s7.txt: part 2 of 3 is missing"}},
      {{part(2), part(2)},
       1,
       {part(2) + ok2, part(2) + ok2, "QORI1_300-s7.txt: part 2 of 3 is given twice",
        "QORI1_300-s7.txt: parts 1, 3 of 3 are missing"}},
      {{part(1), part(3), part(2)},
       1,
       {part(1) + ": ok (part 1 of 3, lines 1 to 14950 of the instance)",
        part(3) + ": ok (part 3 of 3, lines 29901 to 44850 of the instance)", part(2) + ok2,
        "QORI1_300-s7.txt: the parts are out of order: part 3 of 3 comes before part 2; joined in this order "
        "they are not the file"}},
      {{"swapped.part-2-of-3"},
       1,
       {"swapped.part-2-of-3: line 1: expected '55   291   -8.29 ', found '127   229    0.38 '"}},
      {{"cut.part-2-of-3"},
       1,
       {"cut.part-2-of-3: line 6 is cut short: expected '55   296   -3.63 ', found '55   ' at the end of the "
        "file"}},
      {{"long.part-2-of-3"},
       1,
       {"long.part-2-of-3: holds more than its 14950 lines: found '127   229    0.38 ' after them"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"verify"};
    const bool unnamed = c.files[0].find("QORI") == std::string::npos;
    if (unnamed) args.insert(args.end(), named.begin(), named.end());
    args.insert(args.end(), c.files.begin(), c.files.end());
    const Outcome o = zolt_in(dir.path(), args);
    EXPECT_EQ(o.exit_code, c.status) << c.files[0] << o.err;
    std::string expected;
    for (const std::string& v : c.verdicts) expected += v + "\n";
    EXPECT_EQ(o.out, expected);
  }
}

// A batch submitted again with --resume makes only what is missing: whole
// files and parts that are done are left as they are (-v says so), every
// run ends with 0 once the set is complete, and a file that holds anything
// else is refused as without it.
TEST(ZoltGenerate, ResumeCompletesOnlyWhatIsMissing) {
  TempDir dir;
  const std::vector<std::string> run{"generate", "-t", "I", "-n", "30", "-s", "7", "-q"};
  const auto with = [&](const std::vector<std::string>& extra) {
    return zolt_in(dir.path(), zolt::test::with(run, extra));
  };
  ASSERT_EQ(with({"-i", "1-2"}).exit_code, 0);
  const std::string first = read_file(dir / "QORI1_30-s7.txt");
  const Outcome resumed = with({"-i", "1-3", "--resume", "-v"});
  EXPECT_EQ(resumed.exit_code, 0) << resumed.err;
  // The seconds vary: the line is checked around them.
  const std::string left = " holds whole copies of its instance already; left as it is\n";
  const std::string told = "zolt: ./QORI1_30-s7.txt" + left + "zolt: ./QORI2_30-s7.txt" + left +
                           "zolt: wrote ./QORI3_30-s7.txt (7569 bytes, ";
  EXPECT_EQ(resumed.err.substr(0, told.size()), told);
  const std::string seconds = resumed.err.substr(std::min(told.size(), resumed.err.size()));
  EXPECT_TRUE(seconds.size() > 4 && seconds.substr(seconds.size() - 4) == " s)\n" &&
              seconds.find_first_not_of("0123456789.") == seconds.size() - 4)
      << resumed.err;
  EXPECT_EQ(
      zolt::test::verdicts(kZolt, dir.path(), {"QORI1_30-s7.txt", "QORI2_30-s7.txt", "QORI3_30-s7.txt"}),
      (std::vector<std::string>{"QORI1_30-s7.txt: ok (1 copy)", "QORI2_30-s7.txt: ok (1 copy)",
                                "QORI3_30-s7.txt: ok (1 copy)"}));
  const Outcome nothing = with({"-i", "1-3", "--resume"});
  EXPECT_EQ(nothing.exit_code, 0) << "nothing to do is no failure";
  EXPECT_EQ(nothing.err, "");
  EXPECT_EQ(read_file(dir / "QORI1_30-s7.txt"), first);

  // Parts: one done, one missing, one cut by a killed job.
  ASSERT_EQ(with({"-i", "1", "--part", "1/3"}).exit_code, 0);
  const std::string part1 = read_file(dir / "QORI1_30-s7.txt.part-1-of-3");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(with({"-i", "1", "--part", std::to_string(k) + "/3", "--resume"}).exit_code, 0) << k;
  }
  EXPECT_EQ(read_file(dir / "QORI1_30-s7.txt.part-1-of-3"), part1);
  std::string joined;
  for (int k = 1; k <= 3; ++k)
    joined += read_file(dir / ("QORI1_30-s7.txt.part-" + std::to_string(k) + "-of-3"));
  EXPECT_EQ(joined, first);

  const std::string cut = part1.substr(0, 30);
  write_file(dir / "QORI1_30-s7.txt.part-1-of-3", cut);
  const Outcome refused = with({"-i", "1", "--part", "1/3", "--resume"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err,
            "zolt: ./QORI1_30-s7.txt.part-1-of-3 already exists but does not hold its part (line 2 is cut "
            "short just before its "
            "line end (CR LF), at the end of the file); not replacing it (--replace writes it anew)\n");
  EXPECT_EQ(read_file(dir / "QORI1_30-s7.txt.part-1-of-3"), cut);
  write_file(dir / "QORI2_30-s7.txt", first);
  const Outcome foreign = with({"-i", "2", "--resume"});
  EXPECT_EQ(foreign.exit_code, 1);
  EXPECT_NE(foreign.err.find("holds another instance or foreign data; not appending to it"),
            std::string::npos)
      << foreign.err;
  EXPECT_EQ(read_file(dir / "QORI2_30-s7.txt"), first);

  EXPECT_EQ(with({"-i", "1", "--resume", "--replace"}).exit_code, 2);
  EXPECT_EQ(with({"-i", "1", "--resume", "--npy"}).exit_code, 2);
  EXPECT_EQ(with({"-i", "1", "--resume", "-o", "-"}).exit_code, 2);
}

// --resume writes nothing to a whole file, so it needs no right to write
// it: one that the run may not write to (read-only, immutable as in a
// read-only folder, or append-only, which no undo could cut back) is left as it is and counted as done,
// listed in the manifest; one that does not hold its instance is refused as ever.
TEST(ZoltGenerate, ResumeLeavesAWholeFileItMayNotWriteTo) {
  struct Way {
    const char* name;
    // Takes the right away (on) or gives it back; false where it cannot be
    // taken here (root writes a read-only file; tmpfs has no attributes).
    std::function<bool(const fs::path&, bool)> deny;
  };
  const Way ways[] = {
      {"read-only",
       [](const fs::path& f, bool on) {
         fs::permissions(f, on ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
         const int fd = ::open(f.c_str(), O_WRONLY | O_CLOEXEC);
         if (fd >= 0) ::close(fd);
         return !on || fd < 0;
       }},
      {"immutable",
       [](const fs::path& f, bool on) {
         return zolt::test::set_file_attribute(f, zolt::test::FileAttribute::immutable, on);
       }},
      {"append-only", [](const fs::path& f, bool on) { return zolt::test::set_append_only(f, on); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    const std::vector<std::string> run{"generate", "-t", "I", "-n", "30", "-s", "7", "-q"};
    const auto with = [&](const std::vector<std::string>& extra) {
      return zolt_in(dir.path(), zolt::test::with(run, extra));
    };
    ASSERT_EQ(with({"-i", "1"}).exit_code, 0);
    const fs::path whole = dir / "QORI1_30-s7.txt";
    const fs::path foreign = dir / "QORI2_30-s7.txt";
    const std::string text = read_file(whole);
    write_file(foreign, text);
    const bool denied = way.deny(whole, true) && way.deny(foreign, true);
    struct Give {
      const Way& way;
      std::vector<fs::path> files;
      ~Give() {
        for (const fs::path& f : files) way.deny(f, false);  // else the folder cannot be removed
      }
    } give{way, {whole, foreign}};
    if (!denied) {
      std::printf("[ SKIPPED  ] %s: the right to write cannot be taken away here\n", way.name);
      continue;
    }
    const Outcome resumed = with({"-i", "1", "--resume", "--manifest", "-v"});
    EXPECT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_EQ(resumed.err,
              "zolt: ./QORI1_30-s7.txt holds whole copies of its instance already; left as it is\n");
    EXPECT_EQ(read_file(whole), text);
    EXPECT_EQ(read_file(dir / "SHA256SUMS"),
              zolt_in(dir.path(), {"manifest", "-t", "I", "-n", "30", "-s", "7", "-i", "1"}).out);
    const Outcome refused = with({"-i", "2", "--resume"});
    EXPECT_EQ(refused.exit_code, 1) << refused.err;
    EXPECT_EQ(read_file(foreign), text);
  }
}

// --resume leaves a file only when every byte of its copies is the
// instance's: zeros in the middle of a copy (what a preallocating download
// leaves) or a middle part of another seed lie between the stretches that
// the check before an append compares, so each is refused, the file kept.
TEST(ZoltGenerate, ResumeRefusesACopyForeignInItsMiddle) {
  TempDir dir;
  const std::vector<std::string> run{"generate", "-t", "I", "-n", "300", "-i", "1", "-q"};
  const auto with = [&](const std::vector<std::string>& extra) {
    return zolt_in(dir.path(), zolt::test::with(run, extra));
  };
  ASSERT_EQ(with({"-s", "7"}).exit_code, 0);
  const std::string whole = read_file(dir / "QORI1_300-s7.txt");
  std::string zeros = whole;
  zeros.replace(whole.size() / 2, 5000, 5000, '\0');
  for (const char* seed : {"7", "4"}) {
    ASSERT_EQ(with({"-s", seed, "--part", "2/3"}).exit_code, 0);
  }
  const std::string middle = read_file(dir / "QORI1_300-s4.txt.part-2-of-3");
  const std::string own_middle = read_file(dir / "QORI1_300-s7.txt.part-2-of-3");
  const std::size_t start = whole.find(own_middle);
  ASSERT_NE(start, std::string::npos);
  ASSERT_EQ(middle.size(), own_middle.size()) << "the case needs parts of one size";
  std::string other_seed = whole;
  other_seed.replace(start, middle.size(), middle);
  for (const std::string& held : {zeros, other_seed}) {
    write_file(dir / "QORI1_300-s7.txt", held);
    const Outcome resumed = with({"-s", "7", "--resume"});
    EXPECT_EQ(resumed.exit_code, 1) << resumed.err;
    EXPECT_NE(resumed.err.find("holds another instance or foreign data; not appending to it"),
              std::string::npos)
        << resumed.err;
    EXPECT_TRUE(read_file(dir / "QORI1_300-s7.txt") == held);
  }
}

// The manifest of a set, made without its files: sha256sum -c finds every
// file that generate writes with the same options whole, plain, compressed
// (on other threads) or in parts; the lines of the fixed builds' files are
// those of SHA256SUMS; the JSON tells every file.
TEST(ZoltManifest, SaysWhatGenerateWrites) {
  const std::vector<std::string> set{"-t", "II", "-n", "200", "-s", "4", "-i", "1-2"};
  const std::vector<std::vector<std::string>> forms{
      {}, {"--zstd"}, {"--gzip", "--level", "1"}, {"--part", "2/3"}, {"--zstd", "--part", "3/3"}};
  for (const auto& form : forms) {
    TempDir dir;
    std::vector<std::string> generate{"generate", "-q", "-j", "1"};
    std::vector<std::string> manifest{"manifest", "-j", "4"};
    for (auto* args : {&generate, &manifest}) {
      args->insert(args->end(), set.begin(), set.end());
      args->insert(args->end(), form.begin(), form.end());
    }
    ASSERT_EQ(zolt_in(dir.path(), generate).exit_code, 0);
    const Outcome sums = zolt_in(dir.path(), manifest);
    ASSERT_EQ(sums.exit_code, 0) << sums.err;
    write_file(dir / "SUMS", sums.out);
    const Outcome checked = zolt::test::run("/bin/sh", {"-c", "sha256sum -c --strict SUMS"}, dir.path());
    EXPECT_EQ(checked.exit_code, 0) << sums.out << checked.out << checked.err;
    EXPECT_EQ(std::count(checked.out.begin(), checked.out.end(), '\n'), 2) << checked.out;
  }
  const std::string fixed = read_file(fs::path(ZOLT_SOURCE_DIR) / "SHA256SUMS");
  const Outcome tenth = zolt_in(".", {"manifest", "-t", "I", "-n", "3000", "-i", "10"});
  ASSERT_EQ(tenth.exit_code, 0) << tenth.err;
  EXPECT_NE(fixed.find(tenth.out), std::string::npos) << tenth.out;

  const Outcome json = zolt_in(
      ".", {"manifest", "-t", "I", "-n", "30", "-s", "7", "-i", "2", "--part", "1/2", "--gzip", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  for (const std::string field :
       {"\"file\": \"QORI2_30-s7.txt.gz.part-1-of-2\"", "\"type\": \"I\"", "\"points\": 30", "\"seed\": 7",
        "\"instance\": 2", "\"part\": {\"k\": 1, \"m\": 2, \"first_line\": 1, \"last_line\": 217}",
        "\"lines\": 217", "\"compression\": \"gzip\"", "\"level\": 6", "\"zolt\": \""}) {
    EXPECT_NE(json.out.find(field), std::string::npos) << field << "\n" << json.out;
  }
  EXPECT_EQ(zolt_in(".", {"manifest", "-t", "I", "-n", "30", "-s", "7", "--npy"}).exit_code, 2);
}

// A set checked from its manifest: every file as listed, and each fault
// named with its file: swapped, cut, missing, extra, listed twice.
TEST(ZoltManifest, VerifyChecksTheSetItLists) {
  TempDir dir;
  std::string sums;
  for (const std::string k : {"1", "2", "3"}) {
    const std::vector<std::string> part{"-t", "I", "-n", "60", "-s", "7", "-i", "1", "--part", k + "/3"};
    std::vector<std::string> generate{"generate", "-q"};
    std::vector<std::string> manifest{"manifest"};
    generate.insert(generate.end(), part.begin(), part.end());
    manifest.insert(manifest.end(), part.begin(), part.end());
    ASSERT_EQ(zolt_in(dir.path(), generate).exit_code, 0);
    sums += zolt_in(dir.path(), manifest).out;
  }
  write_file(dir / "SUMS", sums);
  const std::string p = "QORI1_60-s7.txt.part-";
  const auto verify = [&] { return zolt_in(dir.path(), {"verify", "--manifest", "SUMS"}); };
  Outcome o = verify();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.out, p + "1-of-3: ok\n" + p + "2-of-3: ok\n" + p + "3-of-3: ok\n");
  // Saved with CR LF line ends, as by an editor on Windows: sha256sum -c
  // takes it, and so does verify.
  std::string crlf;
  for (const char c : sums) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write_file(dir / "CRLF", crlf);
  const Outcome dos = zolt_in(dir.path(), {"verify", "--manifest", "CRLF"});
  EXPECT_EQ(dos.exit_code, 0) << dos.out << dos.err;
  EXPECT_EQ(dos.out, o.out);

  const std::string second = read_file(dir / (p + "2-of-3"));
  write_file(dir / (p + "2-of-3"), read_file(dir / (p + "3-of-3")));
  fs::remove(dir / (p + "1-of-3"));
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-q", "-t", "I", "-n", "60", "-s", "7", "-i", "2"}).exit_code,
            0);
  o = verify();
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.out, p + "1-of-3: missing\n" + p + "2-of-3: holds what the manifest lists for " + p +
                       "3-of-3\n" + p + "3-of-3: ok\nQORI2_60-s7.txt: not in the manifest\n");

  write_file(dir / (p + "2-of-3"), second.substr(0, 40));
  write_file(dir / "SUMS", sums + sums.substr(0, sums.find('\n') + 1));
  o = verify();
  EXPECT_NE(o.out.find(p + "2-of-3: differs from the manifest: line 3 is cut short"), std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find(p + "1-of-3: listed 2 times in the manifest"), std::string::npos) << o.out;

  // A whole part whose line is wrong: the line is what differs.
  std::string wrong = sums;
  const std::size_t third = wrong.rfind('\n', wrong.size() - 2) + 1;
  wrong[third] = wrong[third] == '0' ? '1' : '0';
  write_file(dir / "SUMS", wrong);
  o = verify();
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(
      o.out.find(p + "3-of-3: differs from the manifest, though it holds what its name tells (part 3 of 3, "),
      std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find(": ok ("), std::string::npos) << o.out;

  write_file(dir / "SUMS", "not a manifest\n");
  o = verify();
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "zolt: SUMS: line 1 is not '<sha256>  <file>' with a file of the manifest's folder\n");
  EXPECT_EQ(zolt_in(dir.path(), {"verify", "--manifest", "SUMS", p + "3-of-3"}).exit_code, 2);
}

// Each job of a batch makes its own part; cat of parts 1 ... M is the file,
// which zolt verify finds whole. Parts are whole files: a second run refuses
// to append to one.
TEST(ZoltGeneratePart, PartsJoinIntoTheFile) {
  TempDir dir;
  const std::vector<std::string> one{"generate", "-t", "I", "-n", "300", "-s", "3", "-i", "2", "-q"};
  for (int k = 1; k <= 12; ++k) {
    std::vector<std::string> args = one;
    args.insert(args.end(), {"--part", std::to_string(k) + "/12"});
    const Outcome o = zolt_in(dir.path(), args);
    ASSERT_EQ(o.exit_code, 0) << o.err;
  }
  std::string joined;
  for (const std::string& name : files_in(dir.path())) joined += read_file(dir / name);
  EXPECT_EQ(files_in(dir.path()).front(), "QORI2_300-s3.txt.part-01-of-12");
  EXPECT_EQ(first_difference(joined, zolt::test::plain_instance_text({WeightType::I, 300, 3u, 2})), "");
  write_file(dir / "QORI2_300-s3.txt", joined);
  EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), {"-s", "3", "QORI2_300-s3.txt"}),
            std::vector<std::string>{"QORI2_300-s3.txt: ok (1 copy)"});

  std::vector<std::string> again = one;
  again.insert(again.end(), {"--part", "5/12"});
  const Outcome refused = zolt_in(dir.path(), again);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(
      refused.err,
      "zolt: ./QORI2_300-s3.txt.part-05-of-12 already exists and holds its whole part; not replacing it "
      "(--resume leaves whole parts as they are, --replace writes it anew)\n");
  // To standard output, the same bytes.
  again.insert(again.end(), {"-o", "-"});
  const Outcome out = zolt_in(dir.path(), again);
  EXPECT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.out, read_file(dir / "QORI2_300-s3.txt.part-05-of-12"));
}

// Compressed files are written several at once too, and kept in instance
// order: a file that fails leaves those before it whole and none after.
TEST(ZoltGenerateCompressed, AFailingFileLeavesTheFilesBeforeItWholeAndNoneAfter) {
  TempDir dir;
  fs::create_directory(dir / "QORI4_800-s1.txt.zst");
  const Outcome o =
      zolt_in(dir.path(), {"generate", "-t", "I", "-n", "800", "-s", "1", "-j", "10", "--zstd"});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "zolt: cannot open ./QORI4_800-s1.txt.zst: Is a directory\n");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"QORI1_800-s1.txt.zst", "QORI2_800-s1.txt.zst",
                                                            "QORI3_800-s1.txt.zst", "QORI4_800-s1.txt.zst"}));
  for (const std::string tt : {"1", "2", "3"}) {
    const std::string file = "QORI" + tt + "_800-s1.txt.zst";
    EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), {"-s", "1", file}),
              std::vector<std::string>{file + ": ok (1 copy)"});
  }
}

// Compressed parts joined are one compressed file of the whole text.
TEST(ZoltGeneratePart, CompressedPartsJoinIntoACompressedFile) {
  for (const std::string kind : {"zstd", "gzip"}) {
    TempDir dir;
    const std::string suffix = kind == "zstd" ? ".zst" : ".gz";
    for (int k = 1; k <= 3; ++k) {
      const Outcome o = zolt_in(dir.path(), {"generate", "-t", "II", "-n", "400", "-s", "5", "-i", "1", "-q",
                                             "--" + kind, "--part", std::to_string(k) + "/3"});
      ASSERT_EQ(o.exit_code, 0) << o.err;
    }
    std::string joined;
    for (int k = 1; k <= 3; ++k)
      joined += read_file(dir / ("QORII1_400-s5.txt" + suffix + ".part-" + std::to_string(k) + "-of-3"));
    write_file(dir / ("QORII1_400-s5.txt" + suffix), joined);
    EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), {"-s", "5", "QORII1_400-s5.txt" + suffix}),
              std::vector<std::string>{"QORII1_400-s5.txt" + suffix + ": ok (1 copy)"});
  }
}

// Options of the ways out that cannot go together, or take no such value:
// status 2, one line, nothing written.
TEST(ZoltGenerate, WrongCallsOfTheWaysOut) {
  const std::vector<std::string> one{"generate", "-t", "I", "-n", "30", "-s", "3"};
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--part", "0/3", "-i", "1"}, "--part: '0/3' is not K/M with 1 <= K <= M <= 2147483647, such as 3/64"},
      {{"--part", "4/3", "-i", "1"}, "--part: '4/3' is not K/M with 1 <= K <= M <= 2147483647, such as 3/64"},
      {{"--part", "3", "-i", "1"}, "--part: '3' is not K/M with 1 <= K <= M <= 2147483647, such as 3/64"},
      {{"--part", "1/0x10", "-i", "1"},
       "--part: '1/0x10' is not K/M with 1 <= K <= M <= 2147483647, such as 3/64"},
      {{"--part", "", "-i", "1"}, "--part: '' is not K/M with 1 <= K <= M <= 2147483647, such as 3/64"},
      {{"--part", "1/2147483648", "-i", "1"},
       "--part: '1/2147483648' is not K/M with 1 <= K <= M <= 2147483647, such as 3/64"},
      {{"--part", "1/2", "-i", "1", "--npy"}, "--part: a .npy file has no parts; parts are of the text"},
      {{"--part", "1/2", "-i", "1-2", "-o", "-"},
       "--part: with -o -, choose one instance (-i), so that the parts join into its file"},
      {{"-o", "-", "--replace"}, "--replace: standard output (-o -) is not a file to replace"},
      {{"-i", "1", "--level", "3"}, "--level: only --zstd and --gzip have levels"},
      {{"-i", "1", "--gzip", "--level", "10"}, "--level: 10 is above 9, the highest of gzip"},
      {{"-i", "1", "--zstd", "--npy"}, "--zstd: .npy files are written plain"},
      {{"-i", "1", "--zstd", "--gzip"}, "--zstd excludes --gzip"},
  };
  for (const auto& [options, message] : cases) {
    TempDir dir;
    std::vector<std::string> args = one;
    args.insert(args.end(), options.begin(), options.end());
    const Outcome o = zolt_in(dir.path(), args);
    EXPECT_EQ(o.exit_code, 2) << message;
    EXPECT_EQ(o.err, "zolt: " + message + " (see 'zolt generate --help')\n");
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(files_in(dir.path()).empty()) << message;
  }
}

// Compressed files that the usual tools read back as the text file, and
// zolt verify too; to standard output as well.
TEST(ZoltGenerateCompressed, ToolsReadTheTextBack) {
  TempDir dir;
  const std::vector<std::string> one{"generate", "-t", "II", "-n", "700", "-s", "8", "-i", "3", "-q"};
  ASSERT_EQ(zolt_in(dir.path(), one).exit_code, 0);
  const std::string text = read_file(dir / "QORII3_700-s8.txt");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--zstd"}, "zstd -dc QORII3_700-s8.txt.zst"},
      {{"--zstd", "--level", "1", "-j", "3"}, "zstd -dc QORII3_700-s8.txt.zst"},
      {{"--gzip"}, "gzip -dc QORII3_700-s8.txt.gz"},
      {{"--gzip", "--level", "1", "-j", "1"}, "gzip -dc QORII3_700-s8.txt.gz"},
  };
  for (const auto& [options, decompress] : cases) {
    std::vector<std::string> args = one;
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--replace");
    const Outcome o = zolt_in(dir.path(), args);
    ASSERT_EQ(o.exit_code, 0) << decompress << ": " << o.err;
    const Outcome back = zolt::test::run("/bin/sh", {"-c", decompress}, dir.path());
    EXPECT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(first_difference(back.out, text), "") << decompress;
    const std::string file = decompress.substr(decompress.rfind(' ') + 1);
    EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), {"-s", "8", file}),
              std::vector<std::string>{file + ": ok (1 copy)"});
  }
  std::vector<std::string> piped = one;
  piped.insert(piped.end(), {"--gzip", "-o", "-"});
  const std::string z = kZolt.string();
  std::string command;
  for (const std::string& a : piped) command += " " + a;
  const Outcome o = zolt::test::run("/bin/sh", {"-c", z + command + " | gzip -dc"}, dir.path());
  EXPECT_EQ(first_difference(o.out, text), "");
}

// What zstd's and gzip's own commands read is read: pzstd's skippable frame
// first, a window beyond zstd's default when --long or --memory allows it as
// zstd -d does, zero bytes after the gzip data. Appending works on the
// first, and is refused after zeros, which would hide the new member from
// gzip.
TEST(ZoltReaders, ReadWhatZstdAndGzipRead) {
  TempDir dir;
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "300", "-s", "1", "-i", "1", "-q"}).exit_code,
            0);
  const std::string long_refused =
      "zolt: l/QORI1_300-s1.txt.zst: the zstd data needs a window larger than the maximum (1073741824 > "
      "134217728 "
      "bytes); zstd allows it with --long=30 or --memory=1024MB\n";
  const struct {
    std::string make;  // from QORI1_300-s1.txt
    std::string file;
    std::vector<std::string> options;
    int status;
    std::string err;
  } cases[] = {
      {"pzstd -q -c < QORI1_300-s1.txt > QORI1_300-s1.txt.zst", "QORI1_300-s1.txt.zst", {}, 0, ""},
      {"mkdir l && zstd -q --long=30 -c < QORI1_300-s1.txt > l/QORI1_300-s1.txt.zst",
       "l/QORI1_300-s1.txt.zst",
       {},
       1,
       long_refused},
      {"", "l/QORI1_300-s1.txt.zst", {"--long"}, 1, long_refused},
      {"", "l/QORI1_300-s1.txt.zst", {"--long=30"}, 0, ""},
      {"", "l/QORI1_300-s1.txt.zst", {"--memory=1024MB"}, 0, ""},
      {"",
       "l/QORI1_300-s1.txt.zst",
       {"--long=32"},
       2,
       "zolt: --long: '32' is not a window log from 10 to 31"},
      {"",
       "l/QORI1_300-s1.txt.zst",
       {"--memory=1GB"},
       2,
       "zolt: --memory: '1GB' is not a size such as 1024MB (a number, then K, KB, KiB, M, MB or MiB; at most "
       "2048MB)"},
      {"gzip -c QORI1_300-s1.txt > QORI1_300-s1.txt.gz && printf '\\0\\0\\0\\0' >> QORI1_300-s1.txt.gz",
       "QORI1_300-s1.txt.gz",
       {},
       0,
       ""},
  };
  for (const auto& c : cases) {
    if (!c.make.empty()) {
      const Outcome made = zolt::test::run("/bin/sh", {"-c", c.make}, dir.path());
      ASSERT_EQ(made.exit_code, 0) << c.make << ": " << made.err;
    }
    for (const std::string sub : {"verify", "stats"}) {
      std::vector<std::string> args{sub};
      args.insert(args.end(), c.options.begin(), c.options.end());
      if (sub == "verify") args.insert(args.end(), {"-s", "1"});
      args.push_back(c.file);
      const Outcome o = zolt_in(dir.path(), args);
      EXPECT_EQ(o.exit_code, c.status) << sub << " " << c.file << ": " << o.err;
      // A wrong call points at the subcommand's help.
      EXPECT_EQ(o.err, c.status == 2 ? c.err + " (see 'zolt " + sub + " --help')\n" : c.err)
          << sub << " " << c.file;
      if (c.status == 0 && sub == "verify") {
        EXPECT_EQ(o.out, c.file + ": ok (1 copy)\n");
      }
    }
  }
  const std::vector<std::string> run{"generate", "-t", "I", "-n", "300", "-s", "1", "-i", "1", "-q"};
  std::vector<std::string> zstd = run;
  zstd.push_back("--zstd");
  ASSERT_EQ(zolt_in(dir.path(), zstd).exit_code, 0);
  EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), {"-s", "1", "QORI1_300-s1.txt.zst"}),
            std::vector<std::string>{"QORI1_300-s1.txt.zst: ok (2 copies)"});
  std::vector<std::string> gzip = run;
  gzip.push_back("--gzip");
  const std::string before = read_file(dir / "QORI1_300-s1.txt.gz");
  const Outcome o = zolt_in(dir.path(), gzip);
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(
      o.err,
      "zolt: ./QORI1_300-s1.txt.gz: the gzip data is followed by zero bytes, after which gzip reads nothing; "
      "not "
      "appending to it ('zolt verify' tells what it holds; 'zolt generate --replace' writes it anew)\n");
  EXPECT_EQ(read_file(dir / "QORI1_300-s1.txt.gz"), before);
}

// A second run appends a frame or members: the file decompresses to two
// copies. A file that holds anything else is refused and left as it was, and
// so is one whose write fails.
TEST(ZoltGenerateCompressed, AppendsOnlyToWholeCopies) {
  for (const std::string kind : {"zstd", "gzip"}) {
    TempDir dir;
    const std::string file = kind == "zstd" ? "QORI1_300-s1.txt.zst" : "QORI1_300-s1.txt.gz";
    const std::vector<std::string> run{"generate", "-t", "I", "-n", "300",      "-s",
                                       "1",        "-i", "1", "-q", "--" + kind};
    ASSERT_EQ(zolt_in(dir.path(), run).exit_code, 0);
    const std::string once = read_file(dir / file);
    ASSERT_EQ(zolt_in(dir.path(), run).exit_code, 0);
    EXPECT_EQ(read_file(dir / file).substr(0, once.size()), once);
    EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), {"-s", "1", file}),
              std::vector<std::string>{file + ": ok (2 copies)"});
    const std::string twice = read_file(dir / file);

    const std::string advice =
        "; not appending to it ('zolt verify' tells what it holds; 'zolt generate "
        "--replace' writes it anew)";
    // A whole copy compressed the other way is refused too: a frame after
    // gzip members (or members after a frame) makes a file that no tool
    // reads whole.
    const std::string text = zolt::test::streamed_text({WeightType::I, 300, 1u, 1});
    const std::string other = kind == "zstd" ? "gzip" : "zstd";
    const std::pair<std::string, std::string> refused[] = {
        {once.substr(0, once.size() / 2), "./" + file + ": the " + kind + " data is cut short" + advice},
        {"1   2    6.16 \r\n", "./" + file + " holds data that is not " + kind + advice},
        {kind == "zstd" ? zolt::test::gzip(text) : zolt::test::zstd(text),
         "./" + file + " holds " + other + " data, not " + kind + advice},
    };
    for (const auto& [content, message] : refused) {
      write_file(dir / file, content);
      const Outcome o = zolt_in(dir.path(), run);
      EXPECT_EQ(o.exit_code, 1) << message;
      EXPECT_EQ(o.err, "zolt: " + message + "\n");
      EXPECT_EQ(read_file(dir / file), content);
    }
    // Another seed's copy under this seed's name.
    std::vector<std::string> other_seed = run;
    other_seed[6] = "2";
    ASSERT_EQ(zolt_in(dir.path(), other_seed).exit_code, 0);
    fs::rename(dir / ("QORI1_300-s2.txt." + std::string(kind == "zstd" ? "zst" : "gz")), dir / file);
    const std::string foreign = read_file(dir / file);
    const Outcome o = zolt_in(dir.path(), run);
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_NE(o.err.find("./" + file + ": line 1: expected '"), std::string::npos) << o.err;
    EXPECT_EQ(read_file(dir / file), foreign);
    write_file(dir / file, twice);
    // A write that fails.
    const Outcome limited = zolt_in(dir.path(), run, {{RLIMIT_FSIZE, twice.size() + 100}});
    EXPECT_EQ(limited.exit_code, 1);
    EXPECT_EQ(limited.err, "zolt: cannot write ./" + file + ": File too large\n");
    EXPECT_EQ(read_file(dir / file), twice);
  }
}

// One table for the files of a run, the same as for the instances drawn
// without files; JSON for scripts, from standard input too; a file that
// cannot be read is told, and the others are still described.
TEST(ZoltStats, FilesAndInstancesWithoutFiles) {
  TempDir dir;
  ASSERT_EQ(
      zolt_in(dir.path(), {"generate", "-t", "II", "-n", "200", "-s", "4", "-i", "1-2", "-q"}).exit_code, 0);
  const Outcome files = zolt_in(dir.path(), {"stats", "QORII1_200-s4.txt", "QORII2_200-s4.txt"});
  ASSERT_EQ(files.exit_code, 0) << files.err;
  const Outcome drawn = zolt_in(dir.path(), {"stats", "-t", "II", "-n", "200", "-s", "4", "-i", "1-2"});
  ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
  EXPECT_EQ(files.out, drawn.out);
  std::istringstream table(files.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(table, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u) << files.out;
  std::istringstream header(rows[0]);
  std::vector<std::string> columns;
  for (std::string word; header >> word;) columns.push_back(word);
  EXPECT_EQ(columns,
            (std::vector<std::string>{"instance", "points", "pairs", "sum", "mean", "sd", "min", "max",
                                      "negative", "zero", "q5", "q25", "median", "q75", "q95"}));
  EXPECT_EQ(rows[1].substr(0, rows[1].find(' ')), "QORII1_200-s4.txt");
  EXPECT_EQ(rows[2].substr(0, rows[2].find(' ')), "QORII2_200-s4.txt");

  const Outcome json = zolt::test::run(
      "/bin/sh", {"-c", kZolt.string() + " stats --json - missing.txt < QORII1_200-s4.txt"}, dir.path());
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_EQ(json.err, "zolt: cannot read missing.txt: No such file or directory\n");
  const std::string start = "[\n  {\"instance\": \"-\", \"points\": 200, \"pairs\": 19900, ";
  EXPECT_EQ(json.out.substr(0, start.size()), start);

  // Several copies are described only as copies of one instance: what
  // zolt generate -o - writes of two instances is refused, in a stream as
  // in a file, and whole copies of one are its row.
  const Outcome two = zolt::test::run("/bin/sh",
                                      {"-c", "cat QORII1_200-s4.txt QORII2_200-s4.txt > two.txt && " +
                                                 kZolt.string() + " stats - two.txt < two.txt"},
                                      dir.path());
  EXPECT_EQ(two.exit_code, 1);
  EXPECT_EQ(two.out, "");
  const std::string other =
      ": line 19901: copy 2 is not copy 1 again: it gives the pair 1 2 another weight; the copies of a file "
      "are "
      "of one instance\n";
  EXPECT_EQ(two.err, "zolt: -" + other + "zolt: two.txt" + other);
  const Outcome same = zolt::test::run(
      "/bin/sh", {"-c", "cat QORII1_200-s4.txt QORII1_200-s4.txt | " + kZolt.string() + " stats -"},
      dir.path());
  EXPECT_EQ(same.exit_code, 0) << same.err;
  // The numbers of the row, without the name.
  const auto numbers = [](const std::string& row) {
    std::istringstream words(row);
    std::vector<std::string> all;
    for (std::string word; words >> word;) all.push_back(word);
    return std::vector<std::string>(all.begin() + 1, all.end());
  };
  EXPECT_EQ(numbers(same.out.substr(same.out.find('\n') + 1)), numbers(rows[1]));
}

// The table gives numbers at a stated precision, never a double in full:
// weights (sum, extremes, quantiles) at the files' two decimals, mean and sd
// at six, shares in percent at two. A quantile between two weights,
// -8.097999999999999 in full, is -8.10.
TEST(ZoltStats, TheTableHasTheStatedPrecision) {
  TempDir dir;
  const Outcome o = zolt_in(dir.path(), {"stats", "-t", "I", "-n", "10", "-s", "1", "-i", "1-2"});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  std::istringstream table(o.out);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line);
    rows.emplace_back();
    for (std::string word; words >> word;) rows.back().push_back(word);
  }
  ASSERT_EQ(rows.size(), 3u) << o.out;
  // Digits, a point and `decimals` digits, after an optional minus sign.
  const auto has_decimals = [](std::string text, std::size_t decimals) {
    if (!text.empty() && text.front() == '-') text.erase(0, 1);
    const auto point = text.find('.');
    return point != std::string::npos && point > 0 && text.size() - point - 1 == decimals &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
  };
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), rows[0].size()) << o.out;
    for (std::size_t c = 3; c < rows[r].size(); ++c) {
      const std::string& column = rows[0][c];
      std::string cell = rows[r][c];
      std::size_t decimals = column == "mean" || column == "sd" ? 6 : 2;
      if (column == "negative" || column == "zero") {
        EXPECT_EQ(cell.back(), '%') << column;
        cell.pop_back();
      }
      EXPECT_TRUE(has_decimals(cell, decimals)) << column << ": " << rows[r][c];
    }
  }
  EXPECT_EQ(rows[2][0], "QORI2_10-s1.txt");
  EXPECT_EQ(rows[2][10], "-8.10");
}

// A claimed result checked against the file: the total of the pairs of
// points 1, 2 and 5 read off the text's lines, one line per subset file,
// exit status 1 for a claim that does not hold or a subset file at fault.
TEST(ZoltScore, SubsetsOfAFileAndClaims) {
  TempDir dir;
  ASSERT_EQ(zolt_in(dir.path(), {"generate", "-t", "I", "-n", "10", "-s", "1", "-q"}).exit_code, 0);
  const std::string text = read_file(dir.path() / "QORI1_10-s1.txt");
  std::int64_t hundredths = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int i = 0;
    int j = 0;
    std::string w;
    words >> i >> j >> w;
    const auto in = [](int p) { return p == 1 || p == 2 || p == 5; };
    if (in(i) && in(j)) hundredths += std::stoll(w.erase(w.find('.'), 1));
  }
  const std::string weight = (hundredths < 0 ? "-" : "") + std::to_string(std::llabs(hundredths) / 100) +
                             "." + (std::llabs(hundredths) % 100 < 10 ? "0" : "") +
                             std::to_string(std::llabs(hundredths) % 100);
  write_file(dir.path() / "best.txt", "# claimed best\r\n5 1\n2\n");
  write_file(dir.path() / "twice.txt", "5 1\n1\n");
  const Outcome o = zolt_in(dir.path(), {"score", "QORI1_10-s1.txt", "best.txt", "twice.txt"});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.out.substr(0, o.out.find(", per point")), "best.txt: 3 points, weight " + weight);
  EXPECT_EQ(o.err, "zolt: twice.txt: line 2: point 1 is listed twice (first on line 1)\n");
  const Outcome drawn = zolt_in(dir.path(), {"score", "-t", "I", "-n", "10", "-s", "1", "best.txt"});
  EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
  EXPECT_EQ(drawn.out, o.out);
  const Outcome holds =
      zolt_in(dir.path(), {"score", "QORI1_10-s1.txt", "best.txt", "--claim", "weight=" + weight});
  EXPECT_EQ(holds.exit_code, 0) << holds.err;
  EXPECT_NE(holds.out.find("matches"), std::string::npos) << holds.out;
  const Outcome wrong =
      zolt_in(dir.path(), {"score", "QORI1_10-s1.txt", "best.txt", "--claim", "weight=100.01"});
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_NE(wrong.out.find("the claimed weight 100.01 does not match: it is " + weight), std::string::npos)
      << wrong.out;
  const Outcome json = zolt_in(dir.path(), {"score", "--json", "QORI1_10-s1.txt", "best.txt"});
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_NE(json.out.find("\"hundredths\": " + std::to_string(hundredths) + ","), std::string::npos)
      << json.out;
  const std::pair<std::vector<std::string>, std::string> calls[] = {
      {{"score", "QORI1_10-s1.txt", "best.txt", "--claim", "size=3"},
       "--claim: 'size=3' is not weight=VALUE or per-point=VALUE, VALUE a decimal number such as -1234.56"},
      {{"score", "QORI1_10-s1.txt", "best.txt", "--claim", "weight=about 3"},
       "--claim: 'weight=about 3' is not weight=VALUE or per-point=VALUE, VALUE a decimal number such as "
       "-1234.56"},
      {{"score", "QORI1_10-s1.txt"}, "score: give the subset files to score"},
      {{"score", "-t", "I", "-n", "10", "-s", "1", "-i", "1-2", "best.txt"},
       "--instances: a subset is scored on one instance; give one number"},
  };
  for (const auto& [args, message] : calls) {
    const Outcome bad = zolt_in(dir.path(), args);
    EXPECT_EQ(bad.exit_code, 2) << message;
    EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
  }
}

TEST(ZoltStats, WrongCalls) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"stats"},
       "stats: give instance files, or --type and --points (with --seed and --instances) for instances "
       "without files"},
      {{"stats", "-t", "I"},
       "stats: give instance files, or --type and --points (with --seed and --instances) for instances "
       "without files"},
      {{"stats", "-n", "5", "QORI1_5.txt"},
       "--points: the files tell their instances; give files or --points, not both"},
      {{"stats", "-t", "I", "-n", "5"}, "--seed is required: no fixed build has type I with 5 points"},
      {{"stats", "-t", "I", "-n", "3000", "-i", "0"},
       "--instances: '0' is not a list of instance numbers from 1 upward, such as 7, 1-10 or 1,3,5-7"},
  };
  for (const auto& [args, message] : cases) {
    TempDir dir;
    const Outcome o = zolt_in(dir.path(), args);
    EXPECT_EQ(o.exit_code, 2) << message;
    EXPECT_EQ(o.err, "zolt: " + message + " (see 'zolt stats --help')\n");
    EXPECT_EQ(o.out, "");
  }
}

}  // namespace
