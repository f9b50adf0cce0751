/*
 * Prepares the pieces that instance lines are put together from, so that writing a line is mostly
 * copying. One shared table holds the finished tail, from gap to line end, for each sign and
 * number of cents. Other weights are formatted on the spot, and point numbers are converted once
 * per N.
 */
#include "line_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "format_weight.h"
#include "zolt/weight_text.h"

namespace zolt::detail {

namespace {

constexpr char kGap[] = "   ";
constexpr char kEnd[] = " \r\n";

}  // namespace

// Built on first use and then shared; C++ makes that initialization happen once even with several
// threads.
const TailTable& TailTable::get() {
  static const TailTable table;
  return table;
}

TailTable::TailTable() {
  // Sign index 0 holds the negative texts and 1 the positive ones.
  for (std::size_t sign = 0; sign < 2; ++sign) {
    for (std::size_t c = 0; c < kCents; ++c) {
      const double value = static_cast<double>(c) / 100.0;
      const std::string tail = kGap + weight_text(sign != 0 ? value : -value) + kEnd;
      Tail& t = tails_[sign][c];
      std::memcpy(t.bytes.data(), tail.data(), tail.size());
      t.size = static_cast<std::uint8_t>(tail.size());
    }
  }
  // Records how the formatter rounds each halfway value: for whole = 1, m is 90 / 6000 = 0.015,
  // and the entry is true if that prints differently from 0.01.
  for (std::size_t whole = 0; whole + 1 < kCents; ++whole) {
    const double m = static_cast<double>(60 * whole + 30) / 6000.0;
    half_up_[whole] = weight_text(m) != weight_text(static_cast<double>(whole) / 100.0);
  }
  // The rule above is checked against the formatter for every stored
  // magnitude once, so that a wrong table cannot go unnoticed.
  for (std::size_t j = 0; j < kSteps; ++j) {
    const double m = static_cast<double>(j) / 6000.0;
    for (const double w : {m, -m}) {
      const Tail& t = *by_weight(w);
      if (std::string(t.bytes.data(), t.size) != kGap + weight_text(w) + kEnd) std::abort();
    }
  }
}

// Copies three bytes of each constant, leaving out the terminating zero, and returns the end of
// the text.
char* put_formatted_tail(char* out, double w) {
  std::memcpy(out, kGap, 3);
  out += 3;
  out += format_weight(w, out);
  std::memcpy(out, kEnd, 3);
  return out + 3;
}

PointTexts::PointTexts(int N) : texts_(static_cast<std::size_t>(N)) {
  for (int p = 0; p < N; ++p) {
    Tail& t = texts_[static_cast<std::size_t>(p)];
    // Index p holds the text of point p + 1; 11 bytes fit any int.
    t.size = static_cast<std::uint8_t>(std::to_chars(t.bytes.data(), t.bytes.data() + 11, p + 1).ptr -
                                       t.bytes.data());
  }
}

// For i = 0 this gives "1" and the gap, four bytes in all.
Tail PointTexts::row_head(int i) {
  Tail t{};
  char* end = std::to_chars(t.bytes.data(), t.bytes.data() + 11, i + 1).ptr;
  std::memcpy(end, kGap, 3);
  t.size = static_cast<std::uint8_t>(end + 3 - t.bytes.data());
  return t;
}

}  // namespace zolt::detail
