// SPDX-License-Identifier: MIT
#include "zolt/make_instance.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/error_message.h"
#include "support/instances.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

// The matrix is the plain one bit for bit and knows its whole identity; the
// float form holds the float of every weight, negative zeros included.
TEST(MakeInstance, MatrixIsThePlainMatrixWithItsIdentity) {
  const InstanceId id{.type = WeightType::I, .N = 300, .seed = 4242u, .tt = 6};
  const zolt::test::Matrix plain = zolt::test::plain_instance(id);
  const zolt::InstanceMatrix m = zolt::make_instance(id, 3);
  const zolt::InstanceMatrixF32 f = zolt::make_instance_f32(id);
  ASSERT_EQ(m.N, 300);
  ASSERT_EQ(f.N, 300);
  ASSERT_EQ(m.weights.size(), plain.cells.size());
  ASSERT_EQ(f.weights.size(), plain.cells.size());
  int negative_zeros = 0;
  for (std::size_t c = 0; c < plain.cells.size(); ++c) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(m.weights[c]), std::bit_cast<std::uint64_t>(plain.cells[c])) << c;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(f.weights[c]),
              std::bit_cast<std::uint32_t>(static_cast<float>(plain.cells[c])))
        << c;
    negative_zeros += std::bit_cast<std::uint64_t>(plain.cells[c]) == std::bit_cast<std::uint64_t>(-0.0);
  }
  EXPECT_GT(negative_zeros, 0) << "the instance should show what becomes of negative zero";
  for (const zolt::InstanceIdentity& identity : {m.identity, f.identity}) {
    EXPECT_EQ(identity.type, WeightType::I);
    EXPECT_EQ(identity.N, 300);
    EXPECT_EQ(identity.seed, 4242u);
    EXPECT_EQ(identity.tt, 6);
  }
}

// A matrix whose size has no place in memory is an error, not a crash and
// not std::length_error; so is one that does not fit in what the process
// may take (in a child with a limited address space).
TEST(MakeInstance, MatrixThatCannotBeHadIsAnError) {
  const InstanceId huge{WeightType::II, 2147483647, 1u, 1};
  EXPECT_EQ(zolt::test::error_message([&] { zolt::make_instance(huge); }),
            "cannot allocate the 2147483647 x 2147483647 matrix: 4611686014132420609 weights are too many");
#if defined(ZOLT_SANITIZED)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit limit{std::size_t{256} << 20, std::size_t{256} << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    const std::string message = zolt::test::error_message([] {
      zolt::make_instance_f32({WeightType::I, 20000, 1u});
    });
    std::_Exit(message == "cannot allocate the 20000 x 20000 matrix (1600000000 bytes): out of memory" ? 0
                                                                                                       : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}

}  // namespace
