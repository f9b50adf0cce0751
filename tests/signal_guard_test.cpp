// SPDX-License-Identifier: MIT
#include "files/signal_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/append_file.h"
#include "files/new_file.h"
#include "files/report_failure.h"
#include "support/emulator.h"
#include "support/failing_calls.h"
#include "support/temp_dir.h"
#include "zolt/error.h"

namespace {

namespace fs = std::filesystem;
using zolt::test::files_in;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE};

struct Ending {
  int signal = 0;
  int exit_code = -1;
  std::string err;
};

// Runs `body` in a child process that guards its files, as a program does,
// starting from the default signal handling changed by `before`; it ends
// with status 0 when `body` returns and 1 when it throws.
Ending in_guarded_child(const std::function<void()>& body, const std::function<void()>& before = {}) {
  int err_pipe[2];
  if (pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err_pipe[1], STDERR_FILENO);
    close(err_pipe[0]);
    for (const int sig : kEnding) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    try {
      if (before) before();
      zolt::guard_files_against_signals("test");
      body();
    } catch (...) {
      _exit(zolt::detail::report_failure("test"));
    }
    _exit(0);
  }
  close(err_pipe[1]);
  Ending e;
  char buffer[512];
  for (ssize_t n; (n = read(err_pipe[0], buffer, sizeof buffer)) > 0;) e.err.append(buffer, n);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
  if (WIFEXITED(status)) e.exit_code = WEXITSTATUS(status);
  return e;
}

// Waits for the guard to end the process; a process still alive after a
// while ends with status 99.
[[noreturn]] void wait_for_the_end() {
  for (int n = 0; n < 1000; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  _exit(99);
}

// Four files at once, each part-way: two appends (to an old file and to a
// new one) and two new files (in place of an old one and under a new name).
struct FourFiles {
  explicit FourFiles(const TempDir& dir) : dir_(dir) {
    write_file(dir / "old.txt", "kept\r\n");
    write_file(dir / "old.npy", "kept");
  }
  void open_and_write() {
    appends.emplace_back((dir_ / "old.txt").string());
    appends.emplace_back((dir_ / "new.txt").string());
    news.emplace_back((dir_ / "old.npy").string(), zolt::NewFile::Existing::replace);
    news.emplace_back((dir_ / "new.npy").string(), zolt::NewFile::Existing::replace);
    for (auto& f : appends) f.write("partial", 7);
    for (auto& f : news) f.write("partial", 7);
  }
  // As they were before: the old files as they were, no other file.
  void expect_untouched() const {
    EXPECT_EQ(files_in(dir_.path()), (std::vector<std::string>{"old.npy", "old.txt"}));
    EXPECT_EQ(read_file(dir_ / "old.txt"), "kept\r\n");
    EXPECT_EQ(read_file(dir_ / "old.npy"), "kept");
  }
  const TempDir& dir_;
  std::vector<zolt::AppendFile> appends;
  std::vector<zolt::NewFile> news;
};

// With unnamed new files, and with the hidden ones of a file system that
// has none, which must be removed too.
TEST(SignalGuard, EveryEndingSignalUndoesEveryFileAndEndsTheProcessByIt) {
  for (const bool unnamed : {true, false}) {
    for (const int sig : kEnding) {
      TempDir dir;
      FourFiles files(dir);
      const Ending e = in_guarded_child([&] {
        std::optional<zolt::test::FailingCalls> hidden;
        if (!unnamed) hidden.emplace(EOPNOTSUPP, zolt::test::FailingCalls::unnamed_files);
        files.open_and_write();
        kill(getpid(), sig);
        wait_for_the_end();
      });
      EXPECT_EQ(e.signal, sig) << strsignal(sig) << ", exit code " << e.exit_code << ": " << e.err;
      EXPECT_EQ(zolt::test::without_emulator_report(e.err), "") << strsignal(sig);
      files.expect_untouched();
    }
  }
}

// A signal just after the file is created, before its lock is taken: the
// cut-back is armed together with the creation, so the file goes again.
TEST(SignalGuard, ASignalRightAfterTheFileIsCreated) {
  TempDir dir;
  write_file(dir / "old.txt", "kept\r\n");
  for (const char* name : {"new.txt", "old.txt"}) {
    const Ending e = in_guarded_child([&] {
      const zolt::test::FailingCalls signal_then(SIGTERM, zolt::test::FailingCalls::signal_at_flock);
      zolt::AppendFile file((dir / name).string());
      wait_for_the_end();
    });
    EXPECT_EQ(e.signal, SIGTERM) << name << ", exit code " << e.exit_code << ": " << e.err;
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"old.txt"}) << name;
    EXPECT_EQ(read_file(dir / "old.txt"), "kept\r\n") << name;
  }
}

TEST(SignalGuard, CommittedFilesStay) {
  TempDir dir;
  const Ending e = in_guarded_child([&] {
    zolt::AppendFile done((dir / "done.txt").string());
    done.write("whole\r\n", 7);
    done.commit();
    zolt::AppendFile partial((dir / "partial.txt").string());
    partial.write("part", 4);
    kill(getpid(), SIGTERM);
    wait_for_the_end();
  });
  EXPECT_EQ(e.signal, SIGTERM);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"done.txt"});
  EXPECT_EQ(read_file(dir / "done.txt"), "whole\r\n");
}

// nohup, or a shell's background job, starts a program with some signals
// ignored: they stay ignored.
TEST(SignalGuard, ASignalIgnoredFromTheStartStaysIgnored) {
  TempDir dir;
  const Ending e = in_guarded_child(
      [&] {
        zolt::AppendFile file((dir / "a.txt").string());
        kill(getpid(), SIGHUP);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        file.write("whole\r\n", 7);
        file.commit();
      },
      [] { signal(SIGHUP, SIG_IGN); });
  EXPECT_EQ(e.exit_code, 0) << e.err;
  EXPECT_EQ(read_file(dir / "a.txt"), "whole\r\n");
}

TEST(SignalGuard, AFailedUndoIsReported) {
  TempDir dir;
  write_file(dir / "old.txt", "kept\r\n");
  const Ending e = in_guarded_child([&] {
    zolt::AppendFile file((dir / "old.txt").string());
    file.write("partial", 7);
    const zolt::test::FailingCalls failing(EIO);
    kill(getpid(), SIGTERM);
    wait_for_the_end();
  });
  EXPECT_EQ(e.signal, SIGTERM);
  EXPECT_EQ(e.err, "test: interrupted by SIGTERM and could not restore " + (dir / "old.txt").string() +
                       ": Input/output error\n");
}

}  // namespace
