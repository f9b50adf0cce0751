// SPDX-License-Identifier: MIT
// The bytes of instance lines, made without a formatting call per line: the
// point numbers and every weight's line tail come from tables of texts (a
// build's weights have only a few thousand different texts).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/pair_index.h"
#include "draw/weight_cents.h"
#include "text/format_weight.h"
#include "zolt/weight.h"

namespace zolt::detail {

// What follows the second point: three blanks, the weight text, a blank and
// CR LF. Stored in 16 bytes so that copying one is a single fixed-size move.
struct Tail {
  std::array<char, 15> bytes;
  std::uint8_t size;
};

// Copies a Tail-shaped text (16 bytes, size in the last) and returns the end.
inline char* put_text(char* out, const Tail& text) {
  std::memcpy(out, text.bytes.data(), 16);
  return out + text.size;
}

// The longest line made from table texts: two 10-digit point numbers, the
// gaps and the widest tail.
inline constexpr std::size_t kMaxLine = 10 + 3 + 10 + 12;
// Texts are copied 16 bytes at a time, so a copy may touch this many bytes
// past the end of what it writes.
inline constexpr std::size_t kCopySlack = 16;

// The tails of every stored weight: the 2002 texts of 0.00 to 10.00 with
// either sign, made when the library is compiled, chosen by the cents of
// the weight's magnitude (kStepCents). Its unit test holds it against the
// formatter for every stored magnitude of either sign.
class TailTable {
 public:
  static const TailTable& get() { return table_; }

  // Tail of the weight of `type` with these draws.
  const Tail& by_draw(WeightType type, PairDraws draws) const {
    return tails_[draws.negative() ? 0 : 1][magnitude_cents(type, draws.k())];
  }

  // Tail of `w` when it is a stored weight of either type, else nullptr.
  const Tail* by_weight(double w) const {
    const double m = std::fabs(w);
    if (!(m < 10.0)) return nullptr;  // also NaN
    // m * 6000 lies within a tiny fraction of j for every stored magnitude;
    // the comparison rejects all other doubles.
    const auto j =
        static_cast<std::size_t>(m * 6000.0 + 0.5);  // NOLINT(bugprone-incorrect-roundings): m >= 0
    // A division costs less here than a look-up that may miss the cache.
    if (j >= kSteps || static_cast<double>(j) / 6000.0 != m) return nullptr;
    return &tails_[std::signbit(w) ? 0 : 1][kStepCents[j]];
  }

 private:
  constexpr TailTable();  // NOLINT(modernize-use-equals-delete): made once, for table_
  static const TailTable table_;

  std::array<std::array<Tail, kCentsCount>, 2> tails_{};  // [sign bit clear][cents]
};

// Writes the tail of any double at `out` and returns the end: from the table
// for a stored weight, formatted otherwise (up to kMaxTail bytes).
inline constexpr std::size_t kMaxTail = 3 + kMaxWeightText + 3;
char* put_formatted_tail(char* out, double w);
inline char* put_weight_tail(char* out, double w) {
  if (const Tail* t = TailTable::get().by_weight(w)) return put_text(out, *t);
  return put_formatted_tail(out, w);
}

// The text of point p + 1 for every zero-based p < N, in Tail form: a line's
// head is then two copies, "i+1   " made once per row and "j+1" looked up.
class PointTexts {
 public:
  explicit PointTexts(int N);

  int N() const { return static_cast<int>(texts_.size()); }
  const Tail& operator[](int p) const { return texts_[static_cast<std::size_t>(p)]; }

  // "i+1   ", the start of every line of row i.
  static Tail row_head(int i);

 private:
  std::vector<Tail> texts_;
};

// Writes the lines of the pairs in `range` at `out` and returns the end, or
// nullptr as soon as put_tail(out, i, j), which writes a pair's tail and
// returns its end, returns nullptr. Needs range.count * (kMaxLine - 12) +
// kCopySlack bytes of room plus what put_tail writes.
template <class PutTail>
char* put_lines(const PointTexts& points, PairRange range, char* out, PutTail&& put_tail) {
  const int N = points.N();
  PairPosition at = pair_position(N, range.first);
  std::uint64_t count = range.count;
  while (count > 0) {
    const int i = at.i;
    const int end = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(N), at.j + count));
    const Tail head = PointTexts::row_head(i);
    for (int j = at.j; j < end; ++j) {
      out = put_text(out, head);
      out = put_text(out, points[j]);
      out = put_tail(out, i, j);
      if (out == nullptr) return nullptr;
    }
    count -= static_cast<std::uint64_t>(end - at.j);
    at = {i + 1, i + 2};
  }
  return out;
}

}  // namespace zolt::detail
