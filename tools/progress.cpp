// SPDX-License-Identifier: MIT
#include "progress.h"

#include <cstdio>

#include "console.h"

namespace zolt::tool {

namespace {

// Keeps one status line on standard error up to date. start() resets the counts and draws at once,
// advance() adds to them under the mutex and redraws when over 200 ms have passed, and finish()
// wipes the line. start() and finish() take no lock, so no advance() may run beside them.
std::string human_bytes(double bytes) {
  const char* units[] = {"B", "kB", "MB", "GB", "TB"};
  int u = 0;
  while (bytes >= 1000 && u < 4) {
    bytes /= 1000;
    ++u;
  }
  char text[32];
  std::snprintf(text, sizeof text, u == 0 ? "%.0f %s" : "%.1f %s", bytes, units[u]);
  return text;
}

}  // namespace

Progress::Progress(bool enabled) : shown_(enabled && is_terminal(2)) {}

Progress::~Progress() { finish(); }

void Progress::start(const std::string& label, std::uint64_t total_units) {
  label_ = label;
  total_ = total_units;
  done_ = 0;
  bytes_ = 0;
  started_ = std::chrono::steady_clock::now();
  drawn_ = {};
  draw();
}

void Progress::advance(std::uint64_t units, std::uint64_t bytes) {
  const std::lock_guard lock(mutex_);
  done_ += units;
  bytes_ += bytes;
  if (shown_ && std::chrono::steady_clock::now() - drawn_ > std::chrono::milliseconds(200)) draw();
}

void Progress::draw() {
  if (!shown_) return;
  drawn_ = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(drawn_ - started_).count();
  // No units at all counts as complete, which avoids 0 / 0.
  const double fraction = total_ == 0 ? 1.0 : static_cast<double>(done_) / static_cast<double>(total_);
  const double rate = seconds > 0 ? static_cast<double>(bytes_) / seconds : 0;
  // Assumes the pace so far holds: 30 s for 25% leaves 30 * 0.75 / 0.25 = 90 s. Shows 0 until the
  // first unit is done.
  const double left = fraction > 0 ? seconds * (1 - fraction) / fraction : 0;
  std::fprintf(stderr, "\r\033[K%s  %3.0f%%  %s  %s/s  %.0f s left", label_.c_str(), 100 * fraction,
               human_bytes(static_cast<double>(bytes_)).c_str(), human_bytes(rate).c_str(), left);
  std::fflush(stderr);
}

void Progress::finish() {
  // An empty drawn_ means no line is on screen, so the destructor's call after an earlier finish()
  // prints nothing.
  if (!shown_ || drawn_ == std::chrono::steady_clock::time_point{}) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  drawn_ = {};
}

}  // namespace zolt::tool
