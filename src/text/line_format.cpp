// SPDX-License-Identifier: MIT
#include "text/line_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "text/format_weight.h"
#include "zolt/weight_text.h"

namespace zolt::detail {

namespace {

constexpr char kGap[] = "   ";
constexpr char kEnd[] = " \r\n";

}  // namespace

// Whether the stored double nearest to half a cent above `whole` cents is
// written with whole + 1 cents. The text takes the double x to 17
// significant digits first, so it rounds up exactly when those digits are
// at least the half cent h = (2 whole + 1) / 200; in units of the 17th
// digit both are whole numbers, compared here exactly.
constexpr bool half_cent_rounds_up(std::size_t whole) {
  __extension__ using Wide = unsigned __int128;
  const double x = static_cast<double>(60 * whole + 30) / 6000.0;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - static_cast<int>(bits >> 52);  // x = significand / 2^shift
  // 10^e <= h < 10^(e + 1); no h lies near a power of ten, so x has the same e.
  const std::size_t odd = 2 * whole + 1;
  const int e = odd >= 200 ? 0 : odd >= 20 ? -1 : odd >= 2 ? -2 : -3;
  Wide scale = 1;  // 10^(16 - e): the 17th significant digit becomes the units
  for (int n = 0; n < 16 - e; ++n) scale *= 10;
  const Wide product = Wide{significand} * scale;
  const Wide unit = Wide{1} << shift;
  Wide digits = product >> shift;
  const Wide rest = product & (unit - 1);
  if (2 * rest > unit || (2 * rest == unit && (digits & 1) != 0)) ++digits;
  return digits * 200 >= Wide{odd} * scale;
}

// "   ", the text of `cents` hundredths with or without a minus sign,
// right-aligned in five characters, then " \r\n".
constexpr Tail tail_text(bool negative, std::size_t cents) {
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
  for (std::size_t pad = n; pad < 5; ++pad) t.bytes[size++] = ' ';
  for (std::size_t i = 0; i < n; ++i) t.bytes[size++] = text[i];
  for (const char c : {' ', '\r', '\n'}) t.bytes[size++] = c;
  t.size = static_cast<std::uint8_t>(size);
  return t;
}

constexpr TailTable::TailTable() {
  for (std::size_t c = 0; c < kCents; ++c) {
    tails_[0][c] = tail_text(true, c);
    tails_[1][c] = tail_text(false, c);
  }
  std::array<bool, kCents> half_up{};
  for (std::size_t whole = 0; whole + 1 < kCents; ++whole) half_up[whole] = half_cent_rounds_up(whole);
  for (std::size_t j = 0; j < kSteps; ++j) {
    const std::size_t whole = j / 60;
    const std::size_t rest = j % 60;
    cents_[j] = static_cast<std::uint16_t>(whole + (rest > 30 || (rest == 30 && half_up[whole]) ? 1 : 0));
  }
}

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
  std::memcpy(end, kGap, 3);
  t.size = static_cast<std::uint8_t>(end + 3 - t.bytes.data());
  return t;
}

}  // namespace zolt::detail
