// SPDX-License-Identifier: MIT
#include "decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using zolt::tool::check_decimal;

TEST(Decimal, ReadsDecimalDigitsOnly) {
  struct Case {
    const char* text;
    // Both ends belong to the range: 0 passes with low 0, and 4294967295 passes with that same
    // number as high.
    std::uint64_t low, high;
    bool ok;
    // On success the digits without leading zeros, so "0100" gives "100" and "000" gives "0"; on
    // failure the message, which quotes the text exactly as it was given.
    const char* result;
  };
  // A minus sign followed by digits counts as a number that is out of range, while "-" and "--5"
  // are no numbers at all. 18446744073709551616 is one more than UINT64_MAX and must be reported
  // as out of range, not wrap around to 0.
  const Case cases[] = {
      {"10", 0, 100, true, "10"},
      {"010", 0, 100, true, "10"},  // never octal
      {"0100", 1, 1000, true, "100"},
      {"0", 0, 5, true, "0"},
      {"000", 0, 5, true, "0"},
      {"4294967295", 0, 4294967295u, true, "4294967295"},
      {"18446744073709551615", 0, UINT64_MAX, true, "18446744073709551615"},
      {"abc", 0, 100, false, "'abc' is not a number"},
      {"0x10", 0, 100, false, "'0x10' is not a number"},
      {"1e3", 0, 10000, false, "'1e3' is not a number"},
      {"+5", 0, 100, false, "'+5' is not a number"},
      {" 5", 0, 100, false, "' 5' is not a number"},
      {"5 ", 0, 100, false, "'5 ' is not a number"},
      {"1.5", 0, 100, false, "'1.5' is not a number"},
      {"", 0, 100, false, "'' is not a number"},
      {"-", 0, 100, false, "'-' is not a number"},
      {"--5", 0, 100, false, "'--5' is not a number"},
      {"-5", 1, 100, false, "'-5' is not in the range 1 to 100"},
      {"0", 1, 100, false, "'0' is not in the range 1 to 100"},
      {"101", 1, 100, false, "'101' is not in the range 1 to 100"},
      {"4294967296", 0, 4294967295u, false, "'4294967296' is not in the range 0 to 4294967295"},
      {"18446744073709551616", 0, UINT64_MAX, false,
       "'18446744073709551616' is not in the range 0 to 18446744073709551615"},
      {"99999999999999999999999", 0, 5, false, "'99999999999999999999999' is not in the range 0 to 5"},
  };
  for (const Case& c : cases) {
    const auto r = check_decimal(c.text, c.low, c.high);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    // The same field carries the cleaned digits or the message, so one comparison serves both
    // outcomes.
    EXPECT_EQ(r.text, c.result) << c.text;
  }
}

}  // namespace
