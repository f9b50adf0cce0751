// SPDX-License-Identifier: MIT
#include "zolt/instance_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/instances.h"
#include "support/temp_dir.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_reader.h"
#include "zolt/make_instance.h"

namespace {

using zolt::InstanceId;
using zolt::Weights;
using zolt::WeightType;

// The pairs of a text, each weight its digits without the point: the
// hundredths read apart from the library.
struct TextPair {
  // Point numbers counted from 0, one less than in the text, so that they index the matrices
  // directly.
  int i;
  int j;
  // The weight as a whole number: -1.25 in the text is -125 here.
  int hundredths;
};
std::vector<TextPair> text_pairs(const std::string& text) {
  std::vector<TextPair> pairs;
  std::istringstream lines(text);
  // getline cuts at the newline only; a carriage return left at the end is white space to the
  // extractions below and does no harm.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    int i = 0;
    int j = 0;
    std::string w;
    fields >> i >> j >> w;
    // Without its point, -0.05 becomes -005, which stoi reads in base ten as -5, and -0.00 becomes
    // -000, which is 0. A weight with no point makes erase throw, so such a text fails the test
    // instead of being read a hundred times too small.
    w.erase(w.find('.'), 1);
    pairs.push_back({i - 1, j - 1, std::stoi(w)});
  }
  return pairs;
}

// The exact form is the text of every weight without its point, in each
// way it is made: filled, made, read back, and pair by pair; -0.00 is 0.
TEST(InstanceFill, HundredthsAreTheTextsWithoutThePoint) {
  // The smallest case has a single pair; the others mix odd and even sizes, both types, and
  // instances that are not the first of their seed.
  const InstanceId cases[] = {
      {WeightType::I, 2, 9u, 1},
      {WeightType::I, 301, 3000u, 2},
      {WeightType::II, 300, 1000u, 10},
      {WeightType::II, 57, 4u, 1},
  };
  // Records that some text really holds -0.00; without one, the rule that it becomes 0 would pass
  // untested.
  bool negative_zero_seen = false;
  for (const InstanceId& id : cases) {
    const std::string text = zolt::test::plain_instance_text(id);
    negative_zero_seen = negative_zero_seen || text.find("-0.00") != std::string::npos;
    const auto n = static_cast<std::size_t>(id.N);
    // Filled with a value other than 0 beforehand, so that a diagonal cell that fill_instance
    // skips is noticed.
    std::vector<std::int16_t> filled(n * n, 1234);
    zolt::fill_instance(id, filled.data(), 3);
    const zolt::InstanceMatrixI16 made = zolt::make_instance_i16(id, 1);
    zolt::InstanceMatrixI16 read;
    // Reads the plain text made by the test support, so the reader is checked without relying on
    // the library's own writer.
    zolt::read_instance(zolt::InstanceSource::text(text), read);
    std::vector<TextPair> visited;
    zolt::for_each_pair_i16(id, [&](int i, int j, std::int16_t w) { visited.push_back({i, j, w}); });
    const std::vector<TextPair> want = text_pairs(text);
    // Both sizes must hold before the loop, which indexes the visited pairs and the read matrix by
    // what the text says.
    ASSERT_EQ(visited.size(), want.size());
    ASSERT_EQ(read.N, id.N);
    for (std::size_t p = 0; p < want.size(); ++p) {
      const TextPair& w = want[p];
      // Rows lie one after another, and each pair is stored twice, once on either side of the
      // diagonal. With n = 57, pair (0, 1) is at cells 1 and 57. The casts come before the product
      // so that it is computed in size_t.
      const std::size_t upper = static_cast<std::size_t>(w.i) * n + static_cast<std::size_t>(w.j);
      const std::size_t lower = static_cast<std::size_t>(w.j) * n + static_cast<std::size_t>(w.i);
      ASSERT_EQ(filled[upper], w.hundredths) << id.N << ": pair " << p;
      ASSERT_EQ(filled[lower], w.hundredths) << id.N << ": pair " << p;
      ASSERT_EQ(made.weights[upper], w.hundredths) << id.N << ": pair " << p;
      ASSERT_EQ(made.weights[lower], w.hundredths) << id.N << ": pair " << p;
      ASSERT_EQ(read.weights[upper], w.hundredths) << id.N << ": pair " << p;
      ASSERT_EQ(read.weights[lower], w.hundredths) << id.N << ": pair " << p;
      // Pair p of the visit must be line p of the text, so the order is checked as well as the
      // weights.
      ASSERT_EQ(visited[p].i, w.i);
      ASSERT_EQ(visited[p].j, w.j);
      ASSERT_EQ(visited[p].hundredths, w.hundredths) << id.N << ": pair " << p;
    }
    // The text has no line for a point with itself, so the loop over the pairs never reaches these
    // cells.
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(filled[i * n + i], 0);
      EXPECT_EQ(made.weights[i * n + i], 0);
    }
    EXPECT_EQ(made.identity.seed, id.seed.value());
  }
  EXPECT_TRUE(negative_zero_seen) << "no case holds -0.00";
}

// The filled matrix is the plain one bit for bit, on one thread and on
// several: by default each weight the value of its text, with
// Weights::stored the double behind it; float32 alike. Written out, either
// gives the instance's file.
TEST(InstanceFill, FilledMatrixIsThePlainMatrix) {
  const InstanceId id{WeightType::II, 400, 10000u, 3};
  const zolt::test::Matrix stored = zolt::test::plain_instance(id);
  const zolt::test::Matrix file = zolt::test::plain_file_values(id);
  const std::vector<float> file_f32 = zolt::test::plain_file_values_f32(id);
  const std::vector<float> stored_f32 = zolt::test::as_floats(stored.cells);
  const std::size_t cells = stored.cells.size();
  // The expected matrices are made once, outside the loop: the number of jobs must not change a
  // single bit.
  for (const unsigned jobs : {1u, 3u, 0u}) {
    // Fresh matrices for every job count, filled with 1234.5, so that cells left unwritten cannot
    // pass on the results of an earlier round.
    zolt::test::Matrix by_default(id.N, 1234.5);
    zolt::test::Matrix behind(id.N, 1234.5);
    std::vector<float> f_default(cells, 1234.5f);
    std::vector<float> f_behind(cells, 1234.5f);
    zolt::fill_instance(id, by_default.cells.data(), jobs);
    zolt::fill_instance(id, behind.cells.data(), jobs, Weights::stored);
    zolt::fill_instance(id, f_default.data(), jobs);
    zolt::fill_instance(id, f_behind.data(), jobs, Weights::stored);
    // Comparing bits tells -0.0 from 0.0, which == on doubles would take as equal.
    EXPECT_EQ(zolt::test::first_bit_difference(by_default.cells.data(), file.cells.data(), cells), "")
        << jobs;
    EXPECT_EQ(zolt::test::first_bit_difference(behind.cells.data(), stored.cells.data(), cells), "") << jobs;
    EXPECT_EQ(zolt::test::first_bit_difference(f_default.data(), file_f32.data(), cells), "") << jobs;
    EXPECT_EQ(zolt::test::first_bit_difference(f_behind.data(), stored_f32.data(), cells), "") << jobs;
    // The two matrices may hold different doubles for a pair, yet both must print the same text,
    // since a stored weight rounded to two decimals is the weight of the file.
    for (const zolt::test::Matrix* m : {&by_default, &behind}) {
      EXPECT_EQ(zolt::test::first_difference(zolt::test::written_text(*m), zolt::test::streamed_text(id)),
                "");
    }
  }
}

}  // namespace
