// SPDX-License-Identifier: MIT
#include "zolt/make_instance.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/emulator.h"
#include "support/error_message.h"
#include "support/instances.h"
#include "support/temp_dir.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_reader.h"
#include "zolt/weight_text.h"

namespace {

using zolt::InstanceId;
using zolt::Weights;
using zolt::WeightType;

// The matrix is the plain one bit for bit, in the file values by default
// and in the stored values when asked, float32 alike, and it knows its
// whole identity.
TEST(MakeInstance, MatrixIsThePlainMatrixWithItsIdentity) {
  const InstanceId id{.type = WeightType::I, .N = 300, .seed = 4242u, .tt = 6};
  const zolt::test::Matrix file = zolt::test::plain_file_values(id);
  const zolt::test::Matrix stored = zolt::test::plain_instance(id);
  const zolt::InstanceMatrix m = zolt::make_instance(id, 3);
  const zolt::InstanceMatrix s = zolt::make_instance(id, 0, Weights::stored);
  const zolt::InstanceMatrixF32 f = zolt::make_instance_f32(id);
  const zolt::InstanceMatrixF32 g = zolt::make_instance_f32(id, 1, Weights::stored);
  const std::size_t cells = stored.cells.size();
  for (const std::size_t size : {m.weights.size(), s.weights.size(), f.weights.size(), g.weights.size()})
    ASSERT_EQ(size, cells);
  EXPECT_EQ(zolt::test::first_bit_difference(m.weights.data(), file.cells.data(), cells), "");
  EXPECT_EQ(zolt::test::first_bit_difference(s.weights.data(), stored.cells.data(), cells), "");
  EXPECT_EQ(
      zolt::test::first_bit_difference(f.weights.data(), zolt::test::plain_file_values_f32(id).data(), cells),
      "");
  EXPECT_EQ(
      zolt::test::first_bit_difference(g.weights.data(), zolt::test::as_floats(stored.cells).data(), cells),
      "");
  for (const zolt::InstanceMatrix* matrix : {&m, &s}) {
    EXPECT_GT(std::count_if(matrix->weights.begin(), matrix->weights.end(),
                            [](double w) {
                              return std::bit_cast<std::uint64_t>(w) == std::bit_cast<std::uint64_t>(-0.0);
                            }),
              0)
        << "the instance should show what becomes of negative zero";
  }
  for (const zolt::InstanceIdentity& identity : {m.identity, s.identity, f.identity, g.identity}) {
    EXPECT_EQ(identity.type, WeightType::I);
    EXPECT_EQ(identity.N, 300);
    EXPECT_EQ(identity.seed, 4242u);
    EXPECT_EQ(identity.tt, 6);
  }
}

// The benchmark is the file: for instances of both types, the matrix in
// memory is what reading the written file gives, bit for bit, in float64
// and in float32; and the stored values, written through weight_text, give
// the file's bytes.
TEST(MakeInstance, MatrixIsWhatReadingTheFileGives) {
  const InstanceId cases[] = {
      {WeightType::I, 3000, 3000u, 1},  // the fixed builds' own
      {WeightType::II, 3000, 1000u, 2},
      {WeightType::I, 700, 5000u, 11},  // past the fixed run
      {WeightType::II, 500, 42u, 3},
  };
  const zolt::test::TempDir dir;
  for (const InstanceId& id : cases) {
    const auto path = (dir / ("QOR_" + std::to_string(id.N) + "_" + std::to_string(id.tt) + ".txt")).string();
    zolt::test::append_instance_file(path, id);
    const std::string label = std::string(zolt::type_name(id.type)) + " N " + std::to_string(id.N);
    const zolt::InstanceMatrix read = zolt::read_instance_file(path);
    const zolt::InstanceMatrixF32 read_f32 = zolt::read_instance_file_f32(path);
    const zolt::InstanceMatrix made = zolt::make_instance(id);
    const zolt::InstanceMatrixF32 made_f32 = zolt::make_instance_f32(id);
    ASSERT_EQ(made.weights.size(), read.weights.size()) << label;
    ASSERT_EQ(made_f32.weights.size(), read_f32.weights.size()) << label;
    EXPECT_EQ(zolt::test::first_bit_difference(made.weights.data(), read.weights.data(), read.weights.size()),
              "")
        << label;
    EXPECT_EQ(zolt::test::first_bit_difference(made_f32.weights.data(), read_f32.weights.data(),
                                               read_f32.weights.size()),
              "")
        << label;

    std::string lines;
    zolt::for_each_pair(
        id,
        [&](int i, int j, double w) {
          lines +=
              std::to_string(i + 1) + "   " + std::to_string(j + 1) + "   " + zolt::weight_text(w) + " \r\n";
        },
        Weights::stored);
    EXPECT_EQ(zolt::test::first_difference(lines, zolt::test::read_file(path)), "") << label;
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
  if (zolt::test::kNoAddressLimit != nullptr) GTEST_SKIP() << zolt::test::kNoAddressLimit;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit limit{std::size_t{256} << 20, std::size_t{256} << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    std::string message;
    try {
      zolt::make_instance_f32({WeightType::I, 20000, 1u});
    } catch (const zolt::OutOfMemory& e) {  // the kind Python makes a MemoryError
      message = e.what();
    }
    std::_Exit(message == "cannot allocate the 20000 x 20000 matrix (1600000000 bytes): out of memory" ? 0
                                                                                                       : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}

}  // namespace
