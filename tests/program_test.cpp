// SPDX-License-Identifier: MIT
// The fixed programs run as a user runs them: in a folder of their own, with
// the files they leave and the faults they meet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/file_state.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zolt::test::files_in;
using zolt::test::Outcome;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;

const fs::path kProgram = ZOLT_INSTANCE_I_3000;
const fs::path kZolt = ZOLT_CLI;
constexpr int kN = 3000;
constexpr std::size_t kLines = kN * (kN - 1) / 2;

std::string name(int tt) { return "QORI" + std::to_string(tt) + "_3000.txt"; }

// Checks that `text` is one instance: every pair in file order, each line
// "i   j   " then a weight of two decimals in at least five characters, a
// blank and CR LF. Returns "" or the first fault.
std::string layout_fault(const std::string& text, int N) {
  std::size_t pos = 0;
  for (int i = 1; i < N; ++i) {
    for (int j = i + 1; j <= N; ++j) {
      const std::string head = std::to_string(i) + "   " + std::to_string(j) + "   ";
      if (text.compare(pos, head.size(), head) != 0) return "pair " + head + "at byte " + std::to_string(pos);
      pos += head.size();
      const std::size_t end = text.find(" \r\n", pos);
      if (end == std::string::npos) return "no line end after byte " + std::to_string(pos);
      std::string weight = text.substr(pos, end - pos);
      if (weight.size() < 5 || weight[weight.size() - 3] != '.') return "weight '" + weight + "'";
      weight.erase(0, weight.find_first_not_of(' '));
      if (weight.front() == '-') weight.erase(0, 1);
      if (weight.find_first_not_of("0123456789.") != std::string::npos) return "weight '" + weight + "'";
      pos = end + 3;
    }
  }
  return pos == text.size() ? "" : "bytes after the last pair";
}

std::string sha256(const fs::path& file) {
  const std::string command = "sha256sum '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char hash[65] = {};
  const std::size_t got = std::fread(hash, 1, 64, pipe);
  pclose(pipe);
  return std::string(hash, got);
}

const fs::path kManifest = fs::path(ZOLT_SOURCE_DIR) / "SHA256SUMS";

std::string manifest_hash(const std::string& file) {
  std::ifstream in(kManifest);
  std::string hash;
  std::string listed;
  while (in >> hash >> listed) {
    if (listed == file) return hash;
  }
  return "nothing";
}

// The file's checksum is the manifest's; when not, the failure says how to
// regenerate all forty files and compare them, to see how far it goes.
::testing::AssertionResult matches_manifest(const fs::path& file) {
  const std::string name = file.filename().string();
  const std::string actual = sha256(file);
  const std::string listed = manifest_hash(name);
  if (actual == listed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << name << " has SHA-256 " << actual << ", but " << kManifest.string() << " lists " << listed
         << " for it.\nTo regenerate all forty files and compare them with the manifest, run from "
         << ZOLT_SOURCE_DIR
         << ":\n  cmake --workflow --preset instances\nor run the four programs in an empty "
         << "folder and there: sha256sum -c " << kManifest.string();
}

TEST(FixedProgram, WritesTenInstancesAndAppendsACopyOnEveryRun) {
  TempDir dir;
  const Outcome first = zolt::test::run(kProgram, {"--help", "any", "arguments"}, dir.path());
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out, "");

  std::vector<std::string> expected_names;
  for (int tt = 1; tt <= 10; ++tt) expected_names.push_back(name(tt));
  std::sort(expected_names.begin(), expected_names.end());
  EXPECT_EQ(files_in(dir.path()), expected_names);

  const std::string one = read_file(dir / name(1));
  EXPECT_EQ(one.substr(0, 48), "1   2    3.08 \r\n1   3   -1.49 \r\n1   4   -9.42 \r\n");
  EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), static_cast<long>(kLines));
  EXPECT_EQ(std::count(one.begin(), one.end(), '\r'), static_cast<long>(kLines));
  EXPECT_EQ(layout_fault(one, kN), "");
  EXPECT_EQ(one.substr(one.rfind("\r\n", one.size() - 3) + 2, 13), "2999   3000  ");
  EXPECT_TRUE(matches_manifest(dir / name(1)));
  EXPECT_TRUE(matches_manifest(dir / name(10)));
  // Instance 2 follows instance 1 in the one sequence: it is no repeat.
  EXPECT_NE(read_file(dir / name(2)).substr(0, 1000), one.substr(0, 1000));

  const std::string three = read_file(dir / name(3));
  const Outcome second = zolt::test::run(kProgram, {}, dir.path());
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(zolt::test::first_difference(read_file(dir / name(1)), one + one), "");
  EXPECT_EQ(zolt::test::first_difference(read_file(dir / name(3)), three + three), "");
}

// Faults: each ends the run with status 1 and one line on standard error, and
// leaves every file as it was before the instance that failed.
class FixedProgramFault : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(FixedProgramFault, FileThatCannotBeOpened) {
  fs::create_directory(dir / name(1));
  const Outcome o = zolt::test::run(kProgram, {}, dir.path());
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "ZOLT_instance_I_3000: cannot open QORI1_3000.txt: Is a directory\n");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{name(1)});
}

TEST_F(FixedProgramFault, LaterFileThatCannotBeOpenedStopsTheRun) {
  fs::create_directory(dir / name(4));
  const Outcome o = zolt::test::run(kProgram, {}, dir.path());
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "ZOLT_instance_I_3000: cannot open QORI4_3000.txt: Is a directory\n");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{name(1), name(2), name(3), name(4)}));
  EXPECT_EQ(layout_fault(read_file(dir / name(3)), kN), "");
}

TEST_F(FixedProgramFault, FileSizeLimit) {
  for (const bool existed : {true, false}) {
    std::string copy;
    if (existed) {
      // Only whole copies are appended to: the limit lets the second one
      // start and fail part-way.
      ASSERT_EQ(zolt::test::run(ZOLT_CLI, {"generate", "-t", "I", "-n", "3000", "-i", "1", "-q"}, dir.path())
                    .exit_code,
                0);
      copy = read_file(dir / name(1));
    }
    const Outcome o = zolt::test::run(kProgram, {}, dir.path(), {{RLIMIT_FSIZE, copy.size() + (20 << 20)}});
    EXPECT_EQ(o.signal, 0) << "killed by the limit";
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(o.err, "ZOLT_instance_I_3000: cannot write QORI1_3000.txt: File too large\n");
    if (existed) {
      EXPECT_TRUE(read_file(dir / name(1)) == copy);
      EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{name(1)});
    } else {
      EXPECT_TRUE(files_in(dir.path()).empty());
    }
    fs::remove(dir / name(1));
  }
}

TEST_F(FixedProgramFault, FullDisk) {
  const fs::path disk = dir / "disk";
  fs::create_directory(disk);
  // Room for a copy of instance 2 that is there before, instance 1, and
  // part of the second copy of instance 2.
  if (geteuid() != 0 || mount("zolt-test", disk.c_str(), "tmpfs", 0, "size=250m") != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  }
  ASSERT_EQ(zolt::test::run(ZOLT_CLI, {"generate", "-t", "I", "-n", "3000", "-i", "2", "-q"}, disk).exit_code,
            0);
  const std::string kept = read_file(disk / name(2));
  const Outcome o = zolt::test::run(kProgram, {}, disk);
  const std::vector<std::string> left = files_in(disk);
  const std::string two = read_file(disk / name(2));
  const std::string one = read_file(disk / name(1));
  umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "ZOLT_instance_I_3000: cannot write QORI2_3000.txt: No space left on device\n");
  EXPECT_TRUE(two == kept);
  EXPECT_EQ(layout_fault(one, kN), "");  // the instance before the failure stays whole
  EXPECT_EQ(left, (std::vector<std::string>{name(1), name(2)}));
}

TEST_F(FixedProgramFault, MatrixThatCannotBeAllocated) {
#if defined(ZOLT_SANITIZED)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  const Outcome o = zolt::test::run(kProgram, {}, dir.path(), {{RLIMIT_AS, 64 << 20}});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err,
            "ZOLT_instance_I_3000: cannot allocate the 3000 x 3000 weight matrix (72000000 bytes): out of "
            "memory\n");
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// Every signal that ends a process, in the middle of an append: the file
// being written is cut back to what it held, every instance finished before
// stays whole, and the process ends by the signal, silently.
TEST_F(FixedProgramFault, InterruptedRun) {
  ASSERT_EQ(zolt::test::run(kZolt, {"generate", "-t", "I", "-n", "3000", "-i", "1"}, dir.path()).exit_code,
            0);
  const std::string copy = read_file(dir / name(1));
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE}) {
    for (int tt = 2; tt <= 10; ++tt) fs::remove(dir / name(tt));
    write_file(dir / name(1), copy);
    zolt::test::Process p(kProgram, {}, dir.path());
    // Killed once it writes; a program that ended before is told at once.
    p.await([&] { return fs::file_size(dir / name(1)) > copy.size(); }, 60);
    p.kill(sig);
    const Outcome o = p.wait();
    EXPECT_EQ(o.signal, sig) << strsignal(sig) << ", exit code " << o.exit_code << ": " << o.err;
    EXPECT_EQ(o.err, "") << strsignal(sig);
    const std::vector<std::string> left = files_in(dir.path());
    const std::vector<std::string> said = zolt::test::verdicts(kZolt, dir.path(), left);
    ASSERT_EQ(said.size(), left.size()) << strsignal(sig);
    ASSERT_LT(left.size(), 10u) << strsignal(sig) << ": the run was not interrupted";
    // The files finished, in order, each with one more whole copy than
    // before; the one being written was cut back (file 1) or removed.
    const bool first_done = left.size() > 1 || said[0] == name(1) + ": ok (2 copies)";
    EXPECT_EQ(said[0], name(1) + (first_done ? ": ok (2 copies)" : ": ok (1 copy)")) << strsignal(sig);
    for (std::size_t n = 1; n < left.size(); ++n) {
      EXPECT_EQ(left[n], name(static_cast<int>(n) + 1))
          << strsignal(sig) << ": instances are finished in order";
      EXPECT_EQ(said[n], left[n] + ": ok (1 copy)") << strsignal(sig);
    }
  }
}

const std::string kAdvice = " ('zolt verify' tells what it holds; 'zolt generate --replace' writes it anew)";

// The current folder removed while the program waits for a file in it: it
// says so once and ends, instead of trying again for ever.
TEST_F(FixedProgramFault, CurrentFolderRemoved) {
  const fs::path here = dir / "here";
  fs::create_directory(here);
  auto held = std::make_unique<zolt::test::LockHolder>(here / name(1));
  zolt::test::Process p(kProgram, {}, here);
  ASSERT_TRUE(zolt::test::await_lock_waiters(here / name(1), 1, {p.pid()}));
  fs::remove_all(here);
  held.reset();
  const Outcome o = p.wait_at_most(60);
  EXPECT_EQ(o.signal, 0) << "still running after a minute";
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "ZOLT_instance_I_3000: cannot create QORI1_3000.txt: No such file or directory\n");
}

// Started with its standard streams closed, the program opens no instance
// file in their place: a message for standard error would go into it.
TEST(FixedProgram, ClosedStandardStreamsTakeNoFile) {
  TempDir dir;
  auto held = std::make_unique<zolt::test::LockHolder>(dir / name(1));
  zolt::test::Process p("/bin/sh", {"-c", "exec \"$0\" <&- >&- 2>&-", kProgram.string()}, dir.path());
  ASSERT_TRUE(zolt::test::await_lock_waiters(dir / name(1), 1, {p.pid()}));
  for (int fd = 0; fd <= 2; ++fd) {
    std::error_code error;
    const fs::path target =
        fs::read_symlink("/proc/" + std::to_string(p.pid()) + "/fd/" + std::to_string(fd), error);
    EXPECT_EQ(target, "/dev/null") << "descriptor " << fd;
  }
  held.reset();
  const Outcome o = p.wait();
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_TRUE(matches_manifest(dir / name(1)));
}

// What stands at the name of a file may not be written: one line, status 1,
// at once (no wait on a FIFO, no loop on a dangling link), and the folder as
// it was.
TEST_F(FixedProgramFault, TargetsThatAreRefused) {
  const std::pair<std::function<void(const fs::path&)>, std::string> cases[] = {
      {[](const fs::path& f) { fs::create_symlink("/nonexistent/x", f); },
       "QORI1_3000.txt is a symbolic link; not writing through it"},
      {[](const fs::path& f) {
         write_file(f.parent_path() / "elsewhere", "theirs\r\n");
         fs::create_symlink("elsewhere", f);
       },
       "QORI1_3000.txt is a symbolic link; not writing through it"},
      {[](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0666), 0); },
       "QORI1_3000.txt is a FIFO, not a regular file; not writing to it"},
      {[](const fs::path& f) { write_file(f, "1   2    3.08 \r\n1   3   -1"); },
       "QORI1_3000.txt holds part of a copy of this instance; not appending to it" + kAdvice},
      {[](const fs::path& f) { write_file(f, "existing\r\n"); },
       "QORI1_3000.txt holds another instance or foreign data; not appending to it" + kAdvice},
  };
  for (const auto& [make, message] : cases) {
    TempDir here;
    make(here / name(1));
    const auto before = zolt::test::folder_state(here.path());
    zolt::test::Process p(kProgram, {}, here.path());
    const Outcome o = p.wait_at_most(60);
    EXPECT_EQ(o.exit_code, 1) << message;
    EXPECT_EQ(o.err, "ZOLT_instance_I_3000: " + message + "\n");
    EXPECT_EQ(zolt::test::folder_state(here.path()), before) << message;
  }
}

// Without any thread besides its own the program cannot guard its files:
// it says so and writes nothing. A process limit binds only a user that is
// not root.
TEST_F(FixedProgramFault, NoThreadCanStart) {
#if defined(ZOLT_SANITIZED)
  GTEST_SKIP() << "the sanitizers' own threads need the process limit too";
#endif
  const uid_t nobody = geteuid() == 0 ? 65534 : 0;
  const Outcome o = zolt::test::run(kProgram, {}, dir.path(), {{RLIMIT_NPROC, 1}}, nobody);
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(
      o.err,
      "ZOLT_instance_I_3000: cannot start the signal watcher thread: Resource temporarily unavailable\n");
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// Runs started together in one folder take turns file by file: the outcome
// is that of one run after the other. Each run here is made to wait for the
// first file, so that they really meet.
class SimultaneousRuns : public ::testing::Test {
 protected:
  std::vector<std::string> all_files() const {
    std::vector<std::string> names;
    for (int tt = 1; tt <= 10; ++tt) names.push_back(name(tt));
    return names;
  }
  // The verdicts expected when files 1 ... `twice` hold two copies and the
  // others one.
  std::vector<std::string> copies(int twice) const {
    std::vector<std::string> lines;
    for (int tt = 1; tt <= 10; ++tt)
      lines.push_back(name(tt) + (tt <= twice ? ": ok (2 copies)" : ": ok (1 copy)"));
    return lines;
  }
  TempDir dir;
};

TEST_F(SimultaneousRuns, TwoProgramsWriteTwoWholeCopies) {
  auto held = std::make_unique<zolt::test::LockHolder>(dir / name(1));
  zolt::test::Process a(kProgram, {}, dir.path());
  zolt::test::Process b(kProgram, {}, dir.path());
  ASSERT_TRUE(zolt::test::await_lock_waiters(dir / name(1), 2, {a.pid(), b.pid()}));
  held.reset();
  const Outcome first = a.wait();
  const Outcome second = b.wait();
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(first.err + second.err, "") << "the programs wait silently";
  EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), all_files()), copies(10));
}

TEST_F(SimultaneousRuns, AProgramAndZolt) {
  auto held = std::make_unique<zolt::test::LockHolder>(dir / name(1));
  zolt::test::Process program(kProgram, {}, dir.path());
  zolt::test::Process zolt(kZolt, {"generate", "-t", "I", "-n", "3000", "-i", "1-3"}, dir.path());
  ASSERT_TRUE(zolt::test::await_lock_waiters(dir / name(1), 2, {program.pid(), zolt.pid()}));
  held.reset();
  const Outcome p = program.wait();
  const Outcome z = zolt.wait();
  EXPECT_EQ(p.exit_code, 0) << p.err;
  EXPECT_EQ(z.exit_code, 0) << z.err;
  EXPECT_EQ(p.err, "") << "the program waits silently";
  EXPECT_EQ(z.err.rfind("zolt: waiting for ./" + name(1) + ", which another run is writing\n", 0), 0u)
      << z.err;
  EXPECT_EQ(zolt::test::verdicts(kZolt, dir.path(), all_files()), copies(3));
}

// The run that holds the first file is interrupted: its part is cut back
// and the other run, which waited, writes every file whole.
TEST_F(SimultaneousRuns, OneOfTwoInterrupted) {
  auto held = std::make_unique<zolt::test::LockHolder>(dir / name(1));
  zolt::test::Process a(kProgram, {}, dir.path());
  zolt::test::Process b(kProgram, {}, dir.path());
  ASSERT_TRUE(zolt::test::await_lock_waiters(dir / name(1), 2, {a.pid(), b.pid()}));
  held.reset();
  pid_t writer = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((writer = zolt::test::lock_holder(dir / name(1))) == 0 || fs::file_size(dir / name(1)) == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    ASSERT_FALSE(a.exited() && b.exited()) << "both runs ended before either wrote";
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(writer == a.pid() || writer == b.pid());
  zolt::test::Process& interrupted = writer == a.pid() ? a : b;
  zolt::test::Process& other = writer == a.pid() ? b : a;
  interrupted.kill(SIGTERM);
  const Outcome i = interrupted.wait();
  const Outcome o = other.wait();
  EXPECT_EQ(i.signal, SIGTERM) << i.err;
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // Had the signal come just after the first file was finished, that file
  // keeps both copies and the second is the one cut back.
  const std::vector<std::string> said = zolt::test::verdicts(kZolt, dir.path(), all_files());
  EXPECT_EQ(said, copies(said.at(0) == name(1) + ": ok (2 copies)" ? 1 : 0));
}

}  // namespace
