// SPDX-License-Identifier: MIT
#include "common/parallel.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace zolt::detail {
namespace {

// Chunk c holds c's number, repeated a chunk-dependent number of times
// (some chunks empty), so that a chunk consumed out of place or with another
// chunk's bytes shows.
std::size_t fill_chunk(std::size_t c, std::vector<char>& out) {
  const std::size_t n = (c * 7919) % 23;
  out.resize(std::max(out.size(), n));
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + (c + i) % 26);
  // Uneven work, so that chunks finish out of order.
  for (volatile std::size_t spin = 0; spin < (c * 31) % 2000;) spin = spin + 1;
  return n;
}

bool is_chunk(std::size_t c, const char* data, std::size_t size) {
  std::vector<char> expected;
  const std::size_t n = fill_chunk(c, expected);
  return n == size && std::equal(data, data + size, expected.begin());
}

class InOrder : public ::testing::TestWithParam<unsigned> {};

TEST_P(InOrder, ConsumesEveryChunkOnceInOrderOneAtATime) {
  constexpr std::size_t kChunks = 20000;
  std::size_t expected = 0;
  std::atomic<int> inside{0};
  bool overlapped = false;
  bool wrong = false;
  const bool whole = run_in_order(kChunks, GetParam(), fill_chunk,
                                  [&](std::size_t c, std::vector<char>& buffer, std::size_t size) {
                                    const char* data = buffer.data();
                                    if (inside.fetch_add(1) != 0) overlapped = true;
                                    if (c != expected || !is_chunk(c, data, size)) wrong = true;
                                    ++expected;
                                    inside.fetch_sub(1);
                                    return true;
                                  });
  EXPECT_TRUE(whole);
  EXPECT_EQ(expected, kChunks);
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(wrong);
}

INSTANTIATE_TEST_SUITE_P(Workers, InOrder, ::testing::Values(0u, 1u, 2u, 3u, 8u, 64u));

TEST(InOrder, FewerChunksThanWorkers) {
  for (const std::size_t chunks : {0u, 1u, 2u, 5u}) {
    std::vector<std::size_t> seen;
    run_in_order(chunks, 8, fill_chunk, [&](std::size_t c, std::vector<char>&, std::size_t) {
      seen.push_back(c);
      return true;
    });
    std::vector<std::size_t> all(chunks);
    for (std::size_t c = 0; c < chunks; ++c) all[c] = c;
    EXPECT_EQ(seen, all) << chunks << " chunks";
  }
}

TEST(InOrder, StopsAfterTheChunkWhoseConsumerSaysSo) {
  for (const unsigned workers : {1u, 4u}) {
    std::size_t last = 0;
    const bool whole =
        run_in_order(5000, workers, fill_chunk, [&](std::size_t c, std::vector<char>&, std::size_t) {
          last = c;
          return c < 1234;
        });
    EXPECT_FALSE(whole);
    EXPECT_EQ(last, 1234u) << workers << " workers";
  }
}

// Which side throws, at which chunk, with how many workers: the exception
// always reaches the caller, and no chunk after a failed one is consumed.
struct Failure {
  bool in_produce;
  std::size_t chunk;
  unsigned workers;
};

std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << (f.in_produce ? "produce" : "consume") << " fails at chunk " << f.chunk << " with "
            << f.workers << " workers";
}

class FailingChunk : public ::testing::TestWithParam<Failure> {};

TEST_P(FailingChunk, ReachesTheCaller) {
  const Failure f = GetParam();
  constexpr std::size_t kChunks = 3000;
  std::size_t consumed = 0;
  try {
    run_in_order(
        kChunks, f.workers,
        [&](std::size_t c, std::vector<char>& out) {
          if (f.in_produce && c == f.chunk) throw std::runtime_error("chunk " + std::to_string(c));
          return fill_chunk(c, out);
        },
        [&](std::size_t c, std::vector<char>&, std::size_t) {
          if (!f.in_produce && c == f.chunk) throw std::runtime_error("chunk " + std::to_string(c));
          ++consumed;
          return true;
        });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "chunk " + std::to_string(f.chunk));
  }
  EXPECT_LE(consumed, f.chunk);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingChunk,
                         ::testing::Values(Failure{true, 0, 1}, Failure{true, 0, 4}, Failure{true, 1234, 1},
                                           Failure{true, 1234, 4}, Failure{true, 2999, 4},
                                           Failure{false, 0, 4}, Failure{false, 1234, 1},
                                           Failure{false, 1234, 4}, Failure{false, 2999, 8}));

class Unordered : public ::testing::TestWithParam<unsigned> {};

TEST_P(Unordered, RunsEveryItemOnce) {
  constexpr std::size_t kItems = 20000;
  std::vector<std::atomic<int>> runs(kItems);
  std::atomic<bool> wrong{false};
  run_unordered(kItems, GetParam(), [&](std::size_t c, std::vector<char>& buffer) {
    const std::size_t size = fill_chunk(c, buffer);
    if (!is_chunk(c, buffer.data(), size)) wrong = true;
    runs[c].fetch_add(1);
  });
  EXPECT_FALSE(wrong);
  for (std::size_t c = 0; c < kItems; ++c) ASSERT_EQ(runs[c].load(), 1) << "item " << c;
}

INSTANTIATE_TEST_SUITE_P(Workers, Unordered, ::testing::Values(0u, 1u, 2u, 3u, 8u, 64u));

TEST(Unordered, AnExceptionStopsTheRunAndReachesTheCaller) {
  for (const unsigned workers : {1u, 4u, 16u}) {
    std::atomic<std::size_t> after{0};
    std::atomic<bool> thrown{false};
    try {
      run_unordered(100000, workers, [&](std::size_t c, std::vector<char>&) {
        if (c == 600) {
          thrown = true;
          throw std::runtime_error("item 600");
        }
        if (c > 600) {
          // Later items cannot all be done before item 600 fails, however the
          // threads are scheduled, and each takes long enough that a run that
          // does not stop would do far more of them than the bound below.
          while (!thrown) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          after.fetch_add(1);
        }
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "item 600");
    }
    // The run stopped: only items that other threads took before they saw
    // the failure ran after it.
    EXPECT_LT(after.load(), 50000u) << workers << " workers";
  }
}

TEST(RunParallel, RunsEveryIndexOnce) {
  for (const unsigned count : {1u, 2u, 7u, 64u}) {
    std::vector<std::atomic<int>> runs(count);
    run_parallel(count, [&](unsigned t) { runs[t].fetch_add(1); });
    for (unsigned t = 0; t < count; ++t) EXPECT_EQ(runs[t].load(), 1) << "index " << t << " of " << count;
  }
}

// As many workers as asked, but no more than tasks; one runs on the caller.
TEST(RunWorkers, RunsNoMoreWorkersThanTasks) {
  struct Case {
    unsigned threads;
    std::size_t tasks;
    unsigned workers;
  };
  for (const Case c :
       {Case{0, 5, 1}, Case{1, 5, 1}, Case{4, 0, 1}, Case{4, 1, 1}, Case{4, 3, 3}, Case{4, 9, 4}}) {
    std::atomic<unsigned> runs{0};
    std::atomic<bool> elsewhere{false};
    const auto caller = std::this_thread::get_id();
    run_workers(c.threads, c.tasks, [&](unsigned) {
      ++runs;
      if (std::this_thread::get_id() != caller) elsewhere = true;
    });
    EXPECT_EQ(runs.load(), c.workers) << c.threads << " threads, " << c.tasks << " tasks";
    if (c.workers == 1) {
      EXPECT_FALSE(elsewhere.load()) << c.threads << " threads, " << c.tasks << " tasks";
    }
  }
}

TEST(RunParallel, AnExceptionOfAnyIndexReachesTheCaller) {
  for (const unsigned failing : {0u, 3u, 7u}) {
    EXPECT_THROW(run_parallel(8,
                              [&](unsigned t) {
                                if (t == failing) throw std::runtime_error("failed");
                              }),
                 std::runtime_error)
        << "index " << failing;
  }
}

// In a child that cannot start a single thread (a process limit of one for
// its user; root is not bound by it, so the child becomes nobody first), the
// work is still done, in order, on the calling thread.
TEST(NoThreads, TheCallingThreadDoesAllTheWork) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
    }
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0) _exit(3);
    try {
      std::thread([] {}).join();
      _exit(4);  // the limit does not hold here: nothing to test
    } catch (const std::system_error&) {
    }
    std::size_t expected = 0;
    bool wrong = false;
    run_in_order(500, 4, fill_chunk, [&](std::size_t c, std::vector<char>& buffer, std::size_t size) {
      const char* data = buffer.data();
      wrong = wrong || c != expected++ || !is_chunk(c, data, size);
      return true;
    });
    std::vector<int> runs(6, 0);
    run_parallel(6, [&](unsigned t) { ++runs[t]; });
    const bool all_ran = std::all_of(runs.begin(), runs.end(), [](int r) { return r == 1; });
    _exit(!wrong && expected == 500 && all_ran ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become nobody or set a process limit here";
  if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "a process limit does not stop threads here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the work was not done, or not in order";
}

}  // namespace
}  // namespace zolt::detail
