// SPDX-License-Identifier: MIT
#include "text/line_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "support/reference_text.h"
#include "zolt/weight.h"
#include "zolt/weight_text.h"

namespace zolt::detail {
namespace {

std::string text(const Tail& t) { return {t.bytes.data(), t.size}; }

std::string expected_tail(double w) { return "   " + weight_text(w) + " \r\n"; }

// The table is made when the library is compiled, so this is where it is
// held against the formatter: every double j/6000 that a stored weight can
// be, with either sign, and the slow reference model for good measure.
TEST(TailTable, EveryStoredMagnitudeOfEitherSignHasTheFormattersText) {
  const TailTable& table = TailTable::get();
  for (std::size_t j = 0; j < kSteps; ++j) {
    const double m = static_cast<double>(j) / 6000.0;
    for (const double w : {m, -m}) {
      const Tail* t = table.by_weight(w);
      ASSERT_NE(t, nullptr) << "j = " << j << ", " << w;
      ASSERT_EQ(text(*t), expected_tail(w)) << "j = " << j << ", " << w;
      ASSERT_EQ(text(*t), "   " + test::reference_weight_text(w) + " \r\n") << "j = " << j << ", " << w;
    }
  }
}

TEST(TailTable, EveryDrawOfBothTypesHasItsWeightsText) {
  const TailTable& table = TailTable::get();
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    for (int sign = 0; sign < 2; ++sign) {
      for (int draw = 0; draw <= Rng::kMax; ++draw) {
        const PairDraws draws{sign, draw};
        ASSERT_EQ(text(table.by_draw(type, draws)), expected_tail(weight(type, draws)))
            << type_name(type) << ", sign draw " << sign << ", magnitude draw " << draw;
      }
    }
  }
}

// Doubles that no draw stores go to the formatter, and still get its text.
TEST(TailTable, OtherDoublesAreNotInTheTable) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::array<double, 10> others{std::nextafter(0.125, 1.0),
                                      std::nextafter(5.685, 0.0),
                                      std::nextafter(-1.0 / 3.0, 0.0),
                                      0.0001,
                                      10.0,
                                      -10.0,
                                      1e300,
                                      inf,
                                      -inf,
                                      std::numeric_limits<double>::quiet_NaN()};
  for (const double w : others) {
    EXPECT_EQ(TailTable::get().by_weight(w), nullptr) << w;
    std::array<char, kMaxTail + kCopySlack> out{};
    char* end = put_weight_tail(out.data(), w);
    EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(end - out.data())), expected_tail(w)) << w;
  }
}

}  // namespace
}  // namespace zolt::detail
