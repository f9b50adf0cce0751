// The bytes of instance lines, made without a formatting call per line: the
// point numbers are counted up in place and every weight's line tail comes
// from a table of the few thousand texts a weight type can have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zolt/weight.h"

namespace zolt::detail {

// What follows the second point: three blanks, the weight text, a blank and
// CR LF. Stored in 16 bytes so that copying one is a single fixed-size move.
struct Tail {
  std::array<char, 15> bytes;
  std::uint8_t size;
};

// Room that put_head() and put_tail() may touch past the current position.
inline constexpr std::size_t kLineRoom = 48;

// The tails of one weight type, by draws or by stored weight.
class TailTable {
 public:
  static const TailTable& of(WeightType type);

  // Tail of the weight with this sign draw and magnitude index k.
  const Tail& by_draw(int sign_draw, int k) const {
    return tails_[ids_[static_cast<std::size_t>(sign_draw & 1) * kMagnitudeCount +
                       static_cast<std::size_t>(k)]];
  }

 private:
  explicit TailTable(WeightType type);

  std::vector<std::uint16_t> ids_;  // [sign bit * kMagnitudeCount + k]
  std::vector<Tail> tails_;         // the distinct tails
};

// Appends the tail of any double: from a table when it is a stored weight of
// either type, formatted otherwise. Grows `out` as needed; `pos` is the
// current end and is advanced.
void put_weight_tail(std::vector<char>& out, std::size_t& pos, double w);

// The head of the current line, "i+1   j+1", walking the pairs in file order.
class LineCursor {
 public:
  LineCursor(int N, std::uint64_t pair);

  int i() const { return i_; }
  int j() const { return j_; }

  // Writes the head at `out` (kLineRoom bytes of room) and returns its end.
  char* put_head(char* out) const {
    std::memcpy(out, head_.data(), 32);
    return out + size_;
  }

  // Moves to the next pair in file order.
  void advance() {
    if (++j_ == N_) {
      ++i_;
      j_ = i_ + 1;
      build();
      return;
    }
    std::size_t d = size_;
    while (head_[d - 1] == '9') head_[--d] = '0';
    if (d == column_) {  // 9...9 became 10...0: one digit more
      head_[column_] = '1';
      head_[size_++] = '0';
    } else {
      ++head_[d - 1];
    }
  }

 private:
  void build();

  int N_;
  int i_;
  int j_;
  std::size_t column_ = 0;  // where the second point's digits start
  std::size_t size_ = 0;
  std::array<char, 32> head_{};
};

// Writes a tail at `out` (kLineRoom bytes of room) and returns its end.
inline char* put_tail(char* out, const Tail& tail) {
  std::memcpy(out, tail.bytes.data(), 16);
  return out + tail.size;
}

}  // namespace zolt::detail
