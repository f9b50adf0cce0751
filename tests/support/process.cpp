// SPDX-License-Identifier: MIT
#include "support/process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace zolt::test {

namespace {

// Starts child programs and reports how they ended and what they wrote. Process sends output to
// two temporary files, which capture_path() creates before the fork and wait() reads after the
// child is reaped; TerminalRun reads a pseudo-terminal instead, while the child runs. In both,
// pid_ is positive just while there is a child to reap, and the destructors rely on that to kill
// and collect one nobody waited for. has_exited() looks without reaping, which lets await() and
// wait_at_most() poll before wait() takes the status.
std::filesystem::path capture_path(const char* what) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zolt-std").string() + what + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return pattern;
}

}  // namespace

Process::Process(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& cwd, const std::vector<Limit>& limits, uid_t as_user)
    : out_path_(capture_path("out")), err_path_(capture_path("err")) {
  // Another user may not reach the build folder (a clone in a private
  // folder): that user runs a copy in a folder anyone can read.
  std::filesystem::path path = program;
  if (as_user != 0) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zolt-program-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    copy_dir_ = pattern;
    namespace fs = std::filesystem;
    // mkdtemp() makes the folder with mode 0700; this opens it to 0755 so that the other user can
    // enter it.
    fs::permissions(copy_dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    path = copy_dir_ / program.filename();
    fs::copy_file(program, path);
  }
  std::vector<std::string> argv_text{path.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argv_text, which must not change from here to execv(). Both vectors
  // are built before the fork because allocating memory in the child is not async-signal-safe.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = open(out_path_.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(err_path_.c_str(), O_WRONLY | O_TRUNC);
    const int in = open("/dev/null", O_RDONLY);
    // Exit code 126 means that the setup failed, 127 below that execv() did. _exit() leaves the
    // parent's copied stdio buffers unflushed.
    if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // Ignored signals and the signal mask survive exec, so both are reset here. SIGKILL and
    // SIGSTOP refuse the call, which does no harm.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // The group goes first, since after setuid() the process may no longer change it. The capture
    // files were opened above while still the old user: mkstemp() made them with mode 0600.
    if (as_user != 0 && (setgid(as_user) != 0 || setuid(as_user) != 0)) _exit(126);
    // Set last, so that a tight limit binds the program and not the steps above. Soft and hard
    // limit are equal, so an unprivileged program cannot raise its own.
    for (const Limit& l : limits) {
      const rlimit r{l.value, l.value};
      if (setrlimit(l.resource, &r) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
}

Process::~Process() {
  // Still positive only when wait() has not reaped the child. The waitpid() after the kill keeps
  // it from staying behind as a zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(out_path_, ignored);
  std::filesystem::remove(err_path_, ignored);
  if (!copy_dir_.empty()) std::filesystem::remove_all(copy_dir_, ignored);
}

// Never to pid -1 or 0, which would reach every process or the whole group.
void Process::kill(int sig) const {
  if (pid_ > 0) ::kill(pid_, sig);
}

Outcome Process::wait() {
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) throw std::runtime_error("waitpid failed");
  // Once reaped, the number may be given to another process; -1 keeps kill() and the destructor
  // away from it.
  pid_ = -1;
  Outcome o;
  // One of the two is set: exit(3) gives exit_code 3 and signal 0, a SIGKILL gives exit_code -1
  // and signal 9.
  if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  o.out = read_file(out_path_);
  o.err = read_file(err_path_);
  return o;
}

// WNOWAIT leaves the status for a later waitpid(). With WNOHANG a child that still runs gives 0
// and leaves si_pid 0, so a nonzero si_pid means ended. A failed call, as for a pid that is no
// child, counts as ended too.
bool has_exited(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

bool Process::await(const std::function<bool()>& condition, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    // The condition is asked once more, as the process may have fulfilled it just before it ended.
    if (exited() || std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The kill does not reap, so wait() collects the status the same way in both cases.
Outcome Process::wait_at_most(int seconds) {
  if (!await([this] { return exited(); }, seconds)) ::kill(pid_, SIGKILL);
  return wait();
}

TerminalRun::TerminalRun(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd) {
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child gets the terminal's other side as descriptors 0, 1 and 2; this process keeps
  // terminal_ to read from.
  pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

TerminalRun::~TerminalRun() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (terminal_ >= 0) close(terminal_);
}

Outcome TerminalRun::wait() {
  Outcome o;
  char buffer[4096];
  // Until the program's side of the terminal is closed (EIO).
  for (ssize_t n; (n = read(terminal_, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    o.out.append(buffer, static_cast<std::size_t>(n));
  }
  // Reaped only after the output is drained: a program that fills the terminal's buffer blocks
  // until someone reads, and waiting first would never return.
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) throw std::runtime_error("waitpid failed");
  pid_ = -1;
  if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  return o;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& cwd, const std::vector<Limit>& limits, uid_t as_user) {
  // The outcome holds its own copies of the output, so it outlives the capture files, which go
  // with p.
  Process p(program, args, cwd, limits, as_user);
  return p.wait();
}

}  // namespace zolt::test
