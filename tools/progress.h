// SPDX-License-Identifier: MIT
// The progress line of a long run, on standard error when it is a terminal:
// instance, percentage, bytes, rate and time left, redrawn a few times a
// second.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace zolt::tool {

class Progress {
 public:
  // Shown only when `enabled` and standard error is a terminal.
  explicit Progress(bool enabled);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // A new item (an instance) of `total_units` units (pairs or rows).
  void start(const std::string& label, std::uint64_t total_units);
  // From any thread.
  void advance(std::uint64_t units, std::uint64_t bytes);
  // Clears the line.
  void finish();

 private:
  void draw();

  bool shown_;
  std::mutex mutex_;  // advance() comes from the writing threads
  std::string label_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::uint64_t bytes_ = 0;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::time_point drawn_{};
};

}  // namespace zolt::tool
