// SPDX-License-Identifier: MIT
// Runs a program of the project as a child process, in a given folder and
// under given resource limits, and collects how it ended.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zolt::test {

struct Limit {
  int resource;  // RLIMIT_...
  rlim_t value;
};

struct Outcome {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  std::string err;     // its standard error
  std::string out;     // its standard output
};

// Whether child `pid` has ended; it is not reaped, so that its wait still
// tells how.
bool has_exited(pid_t pid);

// The child starts with every signal at its default action and unblocked,
// and without core dumps, whatever this process does with them. With
// `as_user` (when this process is root) it runs as that user, from a copy
// of the program that any user can reach.
class Process {
 public:
  Process(const std::filesystem::path& program, const std::vector<std::string>& args,
          const std::filesystem::path& cwd, const std::vector<Limit>& limits = {}, uid_t as_user = 0);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  void kill(int sig) const;
  Outcome wait();
  // As wait(), but kills the process with SIGKILL after `seconds`; the
  // outcome then says signal 9.
  Outcome wait_at_most(int seconds);
  bool exited() const { return has_exited(pid_); }
  // Waits until `condition` holds, for at most `seconds`, and no longer than
  // the process runs: whether the condition held.
  bool await(const std::function<bool()>& condition, int seconds) const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path out_path_;
  std::filesystem::path err_path_;
  std::filesystem::path copy_dir_;  // where another user's copy of the program lies
};

// Runs the program with a new terminal as its standard input, output and
// error; the outcome's `out` is all it wrote there, with the terminal's CR
// LF line ends.
class TerminalRun {
 public:
  TerminalRun(const std::filesystem::path& program, const std::vector<std::string>& args,
              const std::filesystem::path& cwd);
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  pid_t pid() const { return pid_; }
  Outcome wait();

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;
};

// Starts the program and waits for it.
Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& cwd, const std::vector<Limit>& limits = {}, uid_t as_user = 0);

// A command line and more arguments after it.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more);

}  // namespace zolt::test
