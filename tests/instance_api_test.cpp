// The instance in memory, as a solver author gets it.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "support/matrix.h"
#include "support/temp_dir.h"
#include "zolt/instance_stream.h"
#include "zolt/instance_writer.h"
#include "zolt/matrix.h"
#include "zolt/weight_text.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

// The filled matrix is the matrix of the fixed program, bit for bit, and
// written through the weight text it gives that program's file.
TEST(InstanceApi, FilledMatrixIsTheProgramsMatrix) {
  const InstanceId id{WeightType::II, 300, 10000, 3};
  std::vector<double> filled(300 * 300, 1234.5);
  zolt::fill_instance(id, filled.data());

  zolt::test::Matrix program(300);
  zolt::Rng rng(10000);
  for (int tt = 1; tt <= 3; ++tt) zolt::refill(WeightType::II, 300, program.rows.data(), rng);
  for (int i = 0; i < 300; ++i) {
    for (int j = 0; j < 300; ++j) {
      const double expected = i == j ? 0.0 : program.rows[i][j];
      ASSERT_EQ(std::bit_cast<std::uint64_t>(filled[i * 300 + j]), std::bit_cast<std::uint64_t>(expected));
    }
  }

  zolt::test::TempDir dir;
  std::vector<const double*> rows(300);
  for (int i = 0; i < 300; ++i) rows[i] = filled.data() + i * 300;
  {
    zolt::AppendFile file((dir / "filled.txt").string());
    zolt::write_instance(file, 300, rows.data());
    file.commit();
  }
  std::string streamed;
  zolt::stream_instance_text(
      id, 0, [&](const char* d, std::size_t n, std::uint64_t, std::uint64_t) { streamed.append(d, n); });
  EXPECT_EQ(zolt::test::first_difference(zolt::test::read_file(dir / "filled.txt"), streamed), "");
}

// The visit of the pairs is the file, line for line.
TEST(InstanceApi, PairsVisitIsTheFileOrder) {
  const InstanceId id{WeightType::I, 120, 42, 5};
  std::string visited;
  zolt::for_each_pair(id, [&](int i, int j, double w) {
    visited += std::to_string(i + 1) + "   " + std::to_string(j + 1) + "   " + zolt::weight_text(w) + " \r\n";
  });
  std::string streamed;
  zolt::stream_instance_text(
      id, 0, [&](const char* d, std::size_t n, std::uint64_t, std::uint64_t) { streamed.append(d, n); });
  EXPECT_EQ(zolt::test::first_difference(visited, streamed), "");
}

}  // namespace
