// SPDX-License-Identifier: MIT
// Instance lines taken apart and checked against the order of the pairs:
// the one set of rules behind every reader path (a stream read in order,
// and stretches of a file read in parallel and joined at their seams).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "draw/pair_index.h"

namespace zolt::detail {

// Points of a pair, numbered from 1 as the file writes them.
struct Pair {
  int i = 0;
  int j = 0;
  friend bool operator==(Pair a, Pair b) { return a.i == b.i && a.j == b.j; }
  friend bool operator!=(Pair a, Pair b) { return !(a == b); }
};

// The same pair counted from 0, as the matrix and the draws count it.
constexpr PairPosition position_of(Pair p) { return {p.i - 1, p.j - 1}; }
constexpr Pair pair_of(PairPosition p) { return {p.i + 1, p.j + 1}; }

// One line "i   j   weight " taken apart; the weight in cents.
struct LineFields {
  Pair pair;
  int cents = 0;
  bool negative = false;
};

namespace parse {

// A point number: 1 to 2147483647, no sign, no leading zero.
inline bool point(const char*& p, const char* end, int& out) {
  if (p == end || *p < '1' || *p > '9') return false;
  std::int64_t value = 0;
  int digits = 0;
  while (p != end && *p >= '0' && *p <= '9') {
    if (++digits > 10) return false;
    value = value * 10 + (*p++ - '0');
  }
  if (value > 2147483647) return false;
  out = static_cast<int>(value);
  return true;
}

inline bool gap(const char*& p, const char* end) {
  if (end - p < 3 || p[0] != ' ' || p[1] != ' ' || p[2] != ' ') return false;
  p += 3;
  return true;
}

}  // namespace parse

// Parses a line without its line end. The weight is right-aligned in five
// characters (a longer text is not cut), has one or two digits before the
// point (no leading zero) and two after it, then one blank: at most 99.99,
// so that every weight is a whole number of cents below 10000.
inline bool parse_line(const char* p, const char* end, LineFields& out) {
  if (!parse::point(p, end, out.pair.i) || !parse::gap(p, end) || !parse::point(p, end, out.pair.j) ||
      !parse::gap(p, end)) {
    return false;
  }
  // What is left: the field and one blank.
  const auto left = end - p;
  if (left < 6 || left > 7 || end[-1] != ' ') return false;
  const char* q = end - 4;  // the point, then two digits, then the blank
  if (q[0] != '.' || q[1] < '0' || q[1] > '9' || q[2] < '0' || q[2] > '9') return false;
  int cents = (q[1] - '0') * 10 + (q[2] - '0');
  if (left == 7) {
    // "-dd.dd": six characters, the widest text.
    if (p[0] != '-' || p[1] < '1' || p[1] > '9' || p[2] < '0' || p[2] > '9') return false;
    out.negative = true;
    cents += ((p[1] - '0') * 10 + (p[2] - '0')) * 100;
  } else if (p[1] < '0' || p[1] > '9') {
    return false;
  } else if (p[0] == ' ' || p[0] == '-') {
    // " d.dd" or "-d.dd".
    out.negative = p[0] == '-';
    cents += (p[1] - '0') * 100;
  } else if (p[0] >= '1' && p[0] <= '9') {
    // "dd.dd".
    out.negative = false;
    cents += ((p[0] - '0') * 10 + (p[1] - '0')) * 100;
  } else {
    return false;
  }
  out.cents = cents;
  return true;
}

// The same for a whole line, line end included, where at least
// kFastLineRoom bytes are readable from `p`: the end of the line (past its
// LF), or nullptr when the line is not a plain line of the format, which
// parse_line then judges. The line end is found by the structure, not by
// a search.
inline constexpr std::size_t kFastLineRoom = 40;
inline const char* parse_fast_line(const char* p, LineFields& out) {
  const char* end = p + kFastLineRoom;
  if (!parse::point(p, end, out.pair.i) || !parse::gap(p, end) || !parse::point(p, end, out.pair.j) ||
      !parse::gap(p, end)) {
    return nullptr;
  }
  const char* after;
  if (p[5] == ' ') {
    if (p[2] != '.' || p[1] < '0' || p[1] > '9') return nullptr;
    int whole;
    if (p[0] == ' ' || p[0] == '-') {
      whole = p[1] - '0';
    } else if (p[0] >= '1' && p[0] <= '9') {
      whole = (p[0] - '0') * 10 + (p[1] - '0');
    } else {
      return nullptr;
    }
    out.negative = p[0] == '-';
    const char* c = p + 3;
    if (c[0] < '0' || c[0] > '9' || c[1] < '0' || c[1] > '9') return nullptr;
    out.cents = whole * 100 + (c[0] - '0') * 10 + (c[1] - '0');
    after = p + 6;
  } else if (p[6] == ' ' && p[0] == '-' && p[3] == '.') {
    if (p[1] < '1' || p[1] > '9' || p[2] < '0' || p[2] > '9' || p[4] < '0' || p[4] > '9' || p[5] < '0' ||
        p[5] > '9') {
      return nullptr;
    }
    out.negative = true;
    out.cents = ((p[1] - '0') * 10 + (p[2] - '0')) * 100 + (p[4] - '0') * 10 + (p[5] - '0');
    after = p + 7;
  } else {
    return nullptr;
  }
  if (after[0] == '\n') return after + 1;
  if (after[0] == '\r' && after[1] == '\n') return after + 2;
  return nullptr;
}

// The pair after `p` in an instance of N points: (1, 2) after the last one,
// where a new copy begins.
constexpr Pair next_pair(int N, Pair p) { return pair_of(next_position(N, position_of(p))); }

// "i j".
std::string pair_text(Pair p);

// Plain words on why the bytes of line `line` (without its line end) are
// not a line of the format, for the message after "line L: ".
std::string line_fault(std::string_view body, std::uint64_t line);

// Why `found` cannot stand where `expected` should, in an instance of N
// points (0 while the first row has not told it), for the message after
// "line L: ". The file's first line is expected to be 1 2.
std::string order_fault(int N, Pair expected, Pair found);
std::string first_line_fault(Pair found);

// "longer than L bytes", L the longest line the reader accepts.
std::string too_long_fault();

// The file ends in `rest`, a line without its line end.
std::string no_line_end_fault(std::string_view rest);

// "point P out of range 1 to N" when a point of `found` exceeds N.
std::string range_fault(int N, Pair found);

}  // namespace zolt::detail
