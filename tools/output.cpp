// SPDX-License-Identifier: MIT
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "console.h"
#include "files/signal_guard.h"

namespace zolt::tool {

namespace {

// Whether anything went to standard output: a command that wrote nothing
// does not fail for a standard output that was closed before it started.
bool printed = false;
bool closed_at_start = false;

[[noreturn]] void fail(int err) {
  if (err == EPIPE) throw OutputClosed();
  throw Error(std::string("cannot write to standard output: ") + std::strerror(err));
}

}  // namespace

void treat_output_as_closed() { closed_at_start = true; }

void print(std::string_view text) {
  printed = true;
  if (closed_at_start) fail(EBADF);
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    fail(errno != 0 ? errno : EIO);
  }
}

WaitNotice wait_notice(std::function<void()> finish) {
  return [finish = std::move(finish)](const std::string& file) {
    if (finish) finish();
    std::fprintf(stderr, "zolt: waiting for %s, which another run is writing\n", printable(file).c_str());
  };
}

void close_output() {
  if (closed_at_start) return;
  errno = 0;
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) != 0 && (printed || errno != EBADF)) fail(errno != 0 ? errno : EIO);
  if (failed) fail(EIO);
}

void end_as_closed_pipe() {
  // SIGPIPE is blocked in every thread for the signal guard, so the write
  // saw EPIPE instead; the signal itself now ends the process.
  end_by_closed_pipe();
}

StandardOutput::StandardOutput(bool terminal_allowed) {
  // Refused before any work, not at the first write.
  if (closed_at_start) fail(EBADF);
  if (!terminal_allowed && is_terminal(1)) {
    throw Error("standard output is a terminal; not writing an instance to it (--to-terminal does)");
  }
}

void StandardOutput::write(const char* data, std::size_t size) {
  printed = true;
  if (closed_at_start) fail(EBADF);
  while (size > 0) {
    const long long n = write_some(1, data, size);
    // A write that takes nothing would be retried for ever.
    if (n == 0) fail(EIO);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor that someone else set non-blocking: wait until the
      // reader has taken some, rather than spin.
      if (const int err = wait_writable(1); err == 0 || err == EINTR) continue;
    }
    fail(errno);
  }
}

}  // namespace zolt::tool
