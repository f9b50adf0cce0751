// SPDX-License-Identifier: MIT
// The fixed program and `zolt generate` under tight limits on threads and
// address space: they never abort. Either the run succeeds, with the same
// files (the work done on the threads that could be started), or it fails
// with one line and leaves only whole instances.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/file_state.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zolt::test::files_in;
using zolt::test::Outcome;
using zolt::test::TempDir;

const fs::path kProgram = ZOLT_INSTANCE_I_3000;
const fs::path kZolt = ZOLT_CLI;

// A folder that any user may write to, for runs under another user.
class OpenFolder : public ::testing::Test {
 protected:
  void SetUp() override { fs::permissions(dir.path(), fs::perms::all); }
  TempDir dir;
};

// A user of its own for each case, with no other process, so that a process
// limit counts exactly the threads of the run (root is not bound by one).
constexpr uid_t kFirstUser = 61000;

struct ThreadCase {
  rlim_t threads;  // the process limit: the main thread, the signal watcher, workers
  const char* what;
};

void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.threads << " threads: " << c.what; }

class FewThreads : public OpenFolder, public ::testing::WithParamInterface<ThreadCase> {
 protected:
  void SetUp() override {
#if defined(ZOLT_SANITIZED)
    GTEST_SKIP() << "the sanitizers' own threads need the process limit too";
#endif
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as a user of its own";
    OpenFolder::SetUp();
  }

  // Runs `program` under the case's process limit, as user `user` + the
  // limit, and expects it to succeed with `files` files of one whole copy.
  void expect_same_files(const fs::path& program, const std::vector<std::string>& args, uid_t user,
                         std::size_t files) {
    const ThreadCase c = GetParam();
    const Outcome o = zolt::test::run(program, args, dir.path(), {{RLIMIT_NPROC, c.threads}},
                                      user + static_cast<uid_t>(c.threads));
    EXPECT_EQ(o.exit_code, 0) << c.what << ": " << o.err;
    EXPECT_EQ(o.err, "") << c.what;
    ASSERT_EQ(files_in(dir.path()).size(), files) << c.what;
    for (const std::string& verdict : zolt::test::verdicts(kZolt, dir.path(), files_in(dir.path())))
      EXPECT_EQ(verdict.substr(verdict.find(':')), ": ok (1 copy)") << c.what << ": " << verdict;
  }
};

TEST_P(FewThreads, TheProgramWritesTheSameFilesOnTheThreadsItHas) {
  expect_same_files(kProgram, {}, kFirstUser, 10);
}

TEST_P(FewThreads, ZoltWritesTheSameFilesOnTheThreadsItHas) {
  expect_same_files(kZolt, {"generate", "-t", "I", "-n", "3000", "-i", "1-3", "-q"}, kFirstUser + 100, 3);
}

INSTANTIATE_TEST_SUITE_P(Limits, FewThreads,
                         ::testing::Values(ThreadCase{2, "no worker thread besides the calling one"},
                                           ThreadCase{3, "one worker thread"}));

// Address space from too little for the matrix up to plenty: at every size
// a clean outcome. Tight sizes leave no room for thread stacks (and fewer
// threads run), tighter ones no room for the matrix or a buffer (one line,
// status 1).
class AddressSpace : public OpenFolder, public ::testing::WithParamInterface<rlim_t> {};

// Every file left holds whole copies only, and a failure is one line.
void expect_clean(const Outcome& o, const fs::path& dir, const std::string& program, std::size_t files) {
  EXPECT_NE(o.exit_code, -1) << "ended by signal " << o.signal;
  if (o.exit_code == 0) {
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(files_in(dir).size(), files);
  } else {
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(o.err.rfind(program + ": ", 0), 0u) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  }
  if (files_in(dir).empty()) return;
  for (const std::string& verdict : zolt::test::verdicts(kZolt, dir, files_in(dir)))
    EXPECT_EQ(verdict.substr(verdict.find(':')), ": ok (1 copy)") << verdict;
}

TEST_P(AddressSpace, TheProgramEndsCleanly) {
#if defined(ZOLT_SANITIZED)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limits allow";
#endif
  const rlim_t mib = GetParam();
  const Outcome o = zolt::test::run(kProgram, {}, dir.path(), {{RLIMIT_AS, mib << 20}});
  SCOPED_TRACE(std::to_string(mib) + " MiB of address space");
  expect_clean(o, dir.path(), "ZOLT_instance_I_3000", 10);
}

TEST_P(AddressSpace, ZoltEndsCleanly) {
#if defined(ZOLT_SANITIZED)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limits allow";
#endif
  // zolt needs no matrix: the same sizes, a quarter as large.
  const rlim_t mib = GetParam() / 4;
  const Outcome o = zolt::test::run(kZolt, {"generate", "-t", "I", "-n", "3000", "-i", "1-2", "-q"},
                                    dir.path(), {{RLIMIT_AS, mib << 20}});
  SCOPED_TRACE(std::to_string(mib) + " MiB of address space");
  expect_clean(o, dir.path(), "zolt", 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AddressSpace, ::testing::Values(80, 100, 120, 160, 240, 400));

}  // namespace
