// SPDX-License-Identifier: MIT
#include "jobs.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>

#include "zolt/cpus.h"

namespace {

using zolt::tool::thread_cap;

// -j N: N, never more than the CPUs; -j 0: every CPU; no -j: every CPU, at
// most 32.
TEST(Jobs, OneRuleForEverySubcommand) {
  const unsigned cpus = zolt::usable_cpus();
  EXPECT_EQ(thread_cap(0u), cpus);
  EXPECT_EQ(thread_cap(std::nullopt), std::min(cpus, 32u));
  EXPECT_EQ(thread_cap(1u), 1u);
  EXPECT_EQ(thread_cap(cpus), cpus);
  EXPECT_EQ(thread_cap(cpus + 1), cpus);
  EXPECT_EQ(thread_cap(1024u), cpus);
  if (cpus > 1) {
    EXPECT_EQ(thread_cap(cpus - 1), cpus - 1);
  }
}

// The CPUs are those this process may use, as taskset sets them.
TEST(Jobs, EveryCpuIsEveryCpuThisProcessMayUse) {
#ifdef ZOLT_PORTABLE_POSIX
  GTEST_SKIP() << "a build of portable POSIX calls only counts the CPUs online, with no affinity mask";
#endif
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned every = thread_cap(0u);
  const unsigned by_default = thread_cap(std::nullopt);
  const unsigned four = thread_cap(4u);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(every, 1u);
  EXPECT_EQ(by_default, 1u);
  EXPECT_EQ(four, 1u);
}

}  // namespace
