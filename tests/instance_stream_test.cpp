/*
 * Checks that an instance reached straight from its id, as a generator state, as text or as rows,
 * equals the one found by drawing the run from its start. The helper drawn builds that expected
 * matrix by repeated refills, and the tests over kCases compare the streamed text and rows with
 * it. Their sinks also check that the chunks arrive in order and without gaps.
 */
#include "zolt/instance_stream.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "support/matrix.h"
#include "support/temp_dir.h"
#include "zolt/instance.h"
#include "zolt/instance_writer.h"
#include "zolt/matrix.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;
using zolt::test::Matrix;

// Instance tt of a run, the plain way: refill a matrix tt times.
Matrix drawn(const InstanceId& id) {
  Matrix m(id.N);
  zolt::Rng rng(id.seed);
  for (int tt = 1; tt <= id.tt; ++tt) zolt::refill(id.type, id.N, m.rows.data(), rng);
  // The rows test compares all N * N cells by their bits, so the diagonal has to be positive zero
  // here.
  for (int i = 0; i < id.N; ++i) m.rows[i][i] = 0.0;
  return m;
}

const InstanceId kCases[] = {
    {WeightType::I, 1, 5, 1},       {WeightType::II, 2, 0, 3},     {WeightType::I, 3, 4294967295u, 2},
    {WeightType::II, 180, 1000, 4}, {WeightType::I, 257, 3000, 1},
};

TEST(InstanceStream, GeneratorJumpsToTheInstance) {
  zolt::Rng plain(3000);
  // Instance 3 begins after two whole instances, hence 2 * draws_per_instance(40) single steps.
  for (std::uint64_t n = 0; n < 2 * zolt::draws_per_instance(40); ++n) plain.next();
  EXPECT_EQ(zolt::instance_generator({WeightType::I, 40, 3000, 3}).state(), plain.state());
}

// The text made from the draws equals the text of the matrix a fixed program
// fills, for instances anywhere in the run.
TEST(InstanceStream, TextEqualsTheWriterOfTheDrawnMatrix) {
  zolt::test::TempDir dir;
  for (const InstanceId& id : kCases) {
    const Matrix m = drawn(id);
    const auto path = dir / (std::to_string(id.N) + "points.txt");
    {
      zolt::AppendFile file(path.string());
      zolt::write_instance(file, id.N, m.rows.data());
      file.commit();
    }
    std::string streamed;
    std::uint64_t next_pair = 0;
    zolt::stream_instance_text(
        id, 3, [&](const char* data, std::size_t size, std::uint64_t first, std::uint64_t pairs) {
          EXPECT_EQ(first, next_pair);
          next_pair += pairs;
          streamed.append(data, size);
        });
    // The check in the sink finds gaps and repeats between chunks; this one finds a missing tail.
    EXPECT_EQ(next_pair, zolt::pair_count(id.N));
    EXPECT_EQ(zolt::test::first_difference(streamed, zolt::test::read_file(path)), "") << "N " << id.N;
  }
}

TEST(InstanceStream, RowsEqualTheDrawnMatrix) {
  for (const InstanceId& id : kCases) {
    const Matrix m = drawn(id);
    std::vector<double> rows;
    int next_row = 0;
    zolt::stream_instance_rows(id, 2, [&](const double* data, int first, int count) {
      EXPECT_EQ(first, next_row);
      next_row += count;
      rows.insert(rows.end(), data, data + static_cast<std::size_t>(count) * id.N);
    });
    ASSERT_EQ(rows.size(), m.cells.size());
    for (std::size_t c = 0; c < rows.size(); ++c) {
      // Bits are compared because == would take -0.0 for 0.0.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(rows[c]), std::bit_cast<std::uint64_t>(m.cells[c]))
          << "cell " << c;
    }
    // Any block of rows on its own.
    if (id.N > 100) {
      std::vector<double> block(static_cast<std::size_t>(7) * id.N);
      // Rows 90 to 96, which must match the matrix from cell 90 * N on.
      zolt::fill_rows(id, 90, 7, block.data());
      EXPECT_TRUE(std::equal(block.begin(), block.end(), m.cells.begin() + 90 * id.N));
    }
  }
}

}  // namespace
