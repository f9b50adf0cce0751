// SPDX-License-Identifier: MIT
#include "zolt/instance_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/error_message.h"
#include "support/instances.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace {

using zolt::InstanceId;
using zolt::InstanceStats;
using zolt::WeightType;

// A weight's text as whole hundredths: its digits without the point.
std::int64_t hundredths_of(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c != '.' && c != ' ') digits += c;
  }
  return std::stoll(digits);
}

// numpy.quantile's default from its definition, not from the library's
// steps: the sorted weights x[k] placed at k / (n - 1) and joined by
// straight lines, read at p, which is the sum of every x[k] weighted by
// 1 - |h - k| where that is positive, h = (n - 1) p.
double quantile(const std::vector<double>& sorted, double p) {
  const double h = static_cast<double>(sorted.size() - 1) * p;
  double q = 0;
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const double weight = 1 - std::fabs(h - static_cast<double>(k));
    if (weight > 0) q += weight * sorted[k];
  }
  return q;
}

// The numbers computed another way, from the text alone: the weights parsed
// with strtod, their sum in integers, the spread in long double, the
// quantiles from the sorted weights.
InstanceStats from_text(const std::string& text, int N) {
  std::vector<double> w;
  std::vector<std::int64_t> texts;
  std::int64_t hundredths = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t gap = line.rfind("   ");
    w.push_back(std::strtod(line.c_str() + gap + 3, nullptr));
    texts.push_back(hundredths_of(line.substr(gap + 3, line.find('\r') - gap - 3)));
    hundredths += texts.back();
  }
  InstanceStats s;
  s.points = N;
  s.pairs = w.size();
  // The exact sum of the texts, rounded once; the mean likewise.
  s.sum = static_cast<double>(hundredths) / 100;
  s.mean = static_cast<double>(hundredths) / (100 * static_cast<double>(w.size()));
  // In hundredths, which are exact.
  const long double mean = static_cast<long double>(hundredths) / static_cast<long double>(w.size());
  long double squares = 0;
  for (const std::int64_t x : texts)
    squares += (static_cast<long double>(x) - mean) * (static_cast<long double>(x) - mean);
  s.standard_deviation = static_cast<double>(std::sqrt(squares / static_cast<long double>(w.size())) / 100);
  std::sort(w.begin(), w.end());
  s.min = w.front();
  s.max = w.back();
  s.negative_share = static_cast<double>(std::count_if(w.begin(), w.end(), [](double x) { return x < 0; })) /
                     static_cast<double>(w.size());
  s.zero_share = static_cast<double>(std::count(w.begin(), w.end(), 0.0)) / static_cast<double>(w.size());
  for (std::size_t q = 0; q < zolt::kStatsQuantiles.size(); ++q)
    s.quantiles[q] = quantile(w, zolt::kStatsQuantiles[q]);
  return s;
}

void expect_stats(const InstanceStats& got, const InstanceStats& want, const std::string& which) {
  EXPECT_EQ(got.points, want.points) << which;
  EXPECT_EQ(got.pairs, want.pairs) << which;
  EXPECT_EQ(got.sum, want.sum) << which;
  EXPECT_EQ(got.mean, want.mean) << which;
  EXPECT_NEAR(got.standard_deviation, want.standard_deviation, 1e-13 * want.standard_deviation) << which;
  EXPECT_EQ(got.min, want.min) << which;
  EXPECT_EQ(got.max, want.max) << which;
  EXPECT_EQ(got.negative_share, want.negative_share) << which;
  EXPECT_EQ(got.zero_share, want.zero_share) << which;
  // The two ways of weighing two neighbours differ in their last bits only.
  for (std::size_t q = 0; q < got.quantiles.size(); ++q) {
    EXPECT_NEAR(got.quantiles[q], want.quantiles[q], 1e-12)
        << which << ", quantile " << zolt::kStatsQuantiles[q];
  }
}

// From the generator, from the text and from the matrix read back: the same
// numbers as the independent computation from the text, sums to the bit.
TEST(InstanceStats, AgreeWithTheTextComputedApart) {
  // Few pairs, where neighbours differ and each quantile falls between two.
  const InstanceId cases[] = {
      {WeightType::I, 2, 1u, 1},      {WeightType::I, 5, 7u, 2},        {WeightType::II, 9, 3u, 1},
      {WeightType::I, 600, 5000u, 3}, {WeightType::II, 600, 10000u, 1},
  };
  for (const InstanceId& id : cases) {
    const std::string text = zolt::test::streamed_text(id);
    const InstanceStats want = from_text(text, id.N);
    const std::string which = "type " + std::string(zolt::type_name(id.type)) + ", N " + std::to_string(id.N);
    expect_stats(zolt::instance_stats(id), want, which + ", drawn");
    expect_stats(zolt::instance_stats(zolt::InstanceSource::text(text)), want, which + ", read");
  }
}

// The sums a paper prints, of the files' texts to the hundredth: the sum of
// the binary doubles of the weights is 8329.800000000001 for the first.
TEST(InstanceStats, SumsOfFixedInstancesAreTheirTextsSums) {
  struct Case {
    InstanceId id;
    double sum;
  };
  const Case cases[] = {
      {{WeightType::I, 3000, 3000u, 1}, 8329.80},
      {{WeightType::I, 5000, 5000u, 3}, -9250.21},
      {{WeightType::II, 5000, 10000u, 3}, -4190.40},
  };
  for (const Case& c : cases) EXPECT_EQ(zolt::instance_stats(c.id).sum, c.sum) << c.id.N << " " << c.id.tt;
}

// Three weights worked out by hand, -0.00 among them, which is zero and not
// negative.
TEST(InstanceStats, AHandWorkedExample) {
  const std::string text = "1   2    1.00 \r\n1   3   -0.00 \r\n2   3   -2.50 \r\n";
  const InstanceStats s = zolt::instance_stats(zolt::InstanceSource::text(text));
  EXPECT_EQ(s.points, 3);
  EXPECT_EQ(s.pairs, 3u);
  EXPECT_EQ(s.sum, -1.5);
  EXPECT_EQ(s.mean, -0.5);
  EXPECT_DOUBLE_EQ(s.standard_deviation, std::sqrt((1.5 * 1.5 + 0.5 * 0.5 + 2.0 * 2.0) / 3));
  EXPECT_EQ(s.min, -2.5);
  EXPECT_EQ(s.max, 1.0);
  EXPECT_DOUBLE_EQ(s.negative_share, 1.0 / 3);
  EXPECT_DOUBLE_EQ(s.zero_share, 1.0 / 3);
  // Sorted -2.5, 0, 1: h = 2p.
  const std::array<double, 5> quantiles{-2.5 + 0.1 * 2.5, -1.25, 0.0, 0.5, 0.9};
  for (std::size_t q = 0; q < quantiles.size(); ++q) EXPECT_DOUBLE_EQ(s.quantiles[q], quantiles[q]) << q;
}

// A matrix may hold any doubles, such as the stored weights behind the
// texts: they are tallied apart from the two-decimal ones, in order.
TEST(InstanceStats, AnyDoublesOfAMatrix) {
  zolt::InstanceMatrix m;
  m.N = 4;
  m.weights.assign(16, 0.0);
  const double upper[] = {0.125, 0.12, 0.13, -0.0, 1e-300, -7.0};  // (0,1) (0,2) (0,3) (1,2) (1,3) (2,3)
  std::size_t n = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) m.weights[static_cast<std::size_t>(i * 4 + j)] = upper[n++];
  }
  const InstanceStats s = zolt::instance_stats(m);
  EXPECT_EQ(s.min, -7.0);
  EXPECT_EQ(s.max, 0.13);
  // Sorted -7, -0, 1e-300, 0.12, 0.125, 0.13: the median lies halfway
  // between 1e-300 and 0.12.
  EXPECT_DOUBLE_EQ(s.quantiles[2], (1e-300 + 0.12) / 2);
  EXPECT_DOUBLE_EQ(s.quantiles[3], 0.12 + 0.75 * 0.005);
  EXPECT_DOUBLE_EQ(s.zero_share, 1.0 / 6);
  EXPECT_DOUBLE_EQ(s.negative_share, 1.0 / 6);
  m.weights[1] = std::nan("");
  EXPECT_THROW(zolt::instance_stats(m), zolt::Error);
}

// A matrix whose weights are not N * N is refused, not read past its end.
TEST(InstanceStats, RefusesAMatrixOfAnotherSize) {
  const std::pair<int, std::size_t> cases[] = {{300, 10}, {2, 5}, {0, 1}, {-1, 0}};
  for (const auto& [N, size] : cases) {
    zolt::InstanceMatrix m;
    m.N = N;
    m.weights.assign(size, 1.0);
    const std::string expected = N < 0 ? "instance_stats: N = -1 points"
                                       : "instance_stats: the matrix holds " + std::to_string(size) +
                                             " weights, not N * N for N = " + std::to_string(N);
    EXPECT_EQ(zolt::test::error_message([&] { zolt::instance_stats(m); }), expected);
  }
}

TEST(InstanceStats, NoPairs) {
  const InstanceStats s = zolt::instance_stats(InstanceId{WeightType::I, 1, 1u, 1});
  EXPECT_EQ(s.points, 1);
  EXPECT_EQ(s.pairs, 0u);
  EXPECT_EQ(s.sum, 0.0);
  for (const double x : {s.mean, s.standard_deviation, s.min, s.max, s.negative_share, s.zero_share}) {
    EXPECT_TRUE(std::isnan(x));
  }
  EXPECT_TRUE(std::isnan(s.quantiles[2]));
  EXPECT_THROW(zolt::instance_stats(InstanceId{WeightType::I, 0, 1u, 1}), zolt::Error);
}

}  // namespace
