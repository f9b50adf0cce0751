// SPDX-License-Identifier: MIT
#include "draw/weight_values.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/error_message.h"
#include "zolt/weight.h"
#include "zolt/weight_text.h"

namespace {

using zolt::Weights;
using zolt::WeightType;

// Every magnitude of both types: the file value is the double (the float)
// that strtod (strtof) reads from the weight's text as the formatter writes
// it, and the stored value is the magnitude itself; the public look-up
// applies the sign exactly, so a small negative weight is negative zero in
// the file values, as "-0.00" reads back.
TEST(WeightValues, EveryMagnitudeIsTheValueOfItsText) {
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    const double* file = zolt::detail::magnitude_table<double>("test", type, Weights::file);
    const float* file_f32 = zolt::detail::magnitude_table<float>("test", type, Weights::file);
    const double* stored = zolt::detail::magnitude_table<double>("test", type, Weights::stored);
    const float* stored_f32 = zolt::detail::magnitude_table<float>("test", type, Weights::stored);
    const zolt::WeightValues values(type);
    const zolt::WeightValues stored_values(type, Weights::stored);
    for (int k = 0; k < zolt::kMagnitudeCount; ++k) {
      const std::string label = std::string(zolt::type_name(type)) + ", k = " + std::to_string(k);
      const double m = zolt::magnitude(type, k);
      for (const int sign : {0, 1}) {
        const zolt::PairDraws draws{sign, k};
        const std::string text = zolt::weight_text(zolt::weight(type, draws));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(values(draws)),
                  std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)))
            << label << ", " << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(stored_values(draws)),
                  std::bit_cast<std::uint64_t>(zolt::weight(type, draws)))
            << label;
      }
      const std::string text = zolt::weight_text(m);
      ASSERT_EQ(file[k], std::strtod(text.c_str(), nullptr)) << label;
      ASSERT_EQ(file_f32[k], std::strtof(text.c_str(), nullptr)) << label;
      ASSERT_EQ(values.magnitude(k), file[k]) << label;
      ASSERT_EQ(stored[k], m) << label;
      ASSERT_EQ(stored_f32[k], static_cast<float>(m)) << label;
    }
  }
}

// Known values: where the stored double and the text part ways, halfway
// magnitudes, the smallest and the largest.
TEST(WeightValues, KnownFileValues) {
  const struct {
    WeightType type;
    int k;
    double file;
  } cases[] = {
      {WeightType::I, 0, 0.0},       {WeightType::I, 1, 0.0},      {WeightType::I, 14, 0.0},
      {WeightType::I, 15, 0.01},     {WeightType::I, 165, 0.06},   {WeightType::I, 375, 0.13},
      {WeightType::I, 29984, 9.99},  {WeightType::I, 29986, 10.0}, {WeightType::I, 29999, 10.0},
      {WeightType::II, 0, 5.0},      {WeightType::II, 4110, 5.68}, {WeightType::II, 1500, 5.25},
      {WeightType::II, 29999, 10.0},
  };
  for (const auto& c : cases) {
    const zolt::WeightValues values(c.type);
    EXPECT_EQ(values.magnitude(c.k), c.file) << zolt::type_name(c.type) << ", k = " << c.k;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(values({0, c.k})), std::bit_cast<std::uint64_t>(-c.file))
        << zolt::type_name(c.type) << ", k = " << c.k;
  }
}

}  // namespace
