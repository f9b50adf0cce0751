// SPDX-License-Identifier: MIT
#include "text/line_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "text/format_weight.h"
#include "zolt/weight_text.h"

namespace zolt::detail {

namespace {

// Makes the pieces that instance lines are put together from: the table of weight tails, the
// formatted tail for weights outside it, and the point numbers. Table tails and point numbers
// share the Tail form, so that put_text() can copy them at a fixed size and advance by their real
// length.
constexpr char kGap[] = "   ";
constexpr char kEnd[] = " \r\n";

}  // namespace

// "   ", the text of `cents` hundredths with or without a minus sign,
// right-aligned in five characters, then " \r\n".
constexpr Tail tail_text(bool negative, std::size_t cents) {
  // Six characters fit the longest text, "-10.00" for 1000 cents.
  std::array<char, 6> text{};
  std::size_t n = 0;
  if (negative) text[n++] = '-';
  if (cents >= 1000) text[n++] = static_cast<char>('0' + cents / 1000);
  text[n++] = static_cast<char>('0' + cents / 100 % 10);
  text[n++] = '.';
  text[n++] = static_cast<char>('0' + cents / 10 % 10);
  text[n++] = static_cast<char>('0' + cents % 10);
  Tail t{};
  std::size_t size = 0;
  for (const char c : {' ', ' ', ' '}) t.bytes[size++] = c;
  // "7.25" gets one blank and "-7.25" none. "-10.00" is wider than the column and makes the widest
  // tail, 3 + 6 + 3 = 12 bytes.
  for (std::size_t pad = n; pad < 5; ++pad) t.bytes[size++] = ' ';
  for (std::size_t i = 0; i < n; ++i) t.bytes[size++] = text[i];
  for (const char c : {' ', '\r', '\n'}) t.bytes[size++] = c;
  t.size = static_cast<std::uint8_t>(size);
  return t;
}

constexpr TailTable::TailTable() {
  for (std::size_t c = 0; c < kCentsCount; ++c) {
    tails_[0][c] = tail_text(true, c);
    tails_[1][c] = tail_text(false, c);
  }
}

// constinit demands initialisation at compile time, so the table is ready even for code that runs
// during static initialisation.
constinit const TailTable TailTable::table_{};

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
    t.size = static_cast<std::uint8_t>(std::to_chars(t.bytes.data(), t.bytes.data() + 11, p + 1).ptr -
                                       t.bytes.data());
  }
}

Tail PointTexts::row_head(int i) {
  Tail t{};
  char* end = std::to_chars(t.bytes.data(), t.bytes.data() + 11, i + 1).ptr;
  // At most 10 digits and 3 blanks, which fit the 15 bytes of a Tail.
  std::memcpy(end, kGap, 3);
  t.size = static_cast<std::uint8_t>(end + 3 - t.bytes.data());
  return t;
}

}  // namespace zolt::detail
