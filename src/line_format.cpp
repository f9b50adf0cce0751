#include "line_format.h"

#include <charconv>
#include <cmath>
#include <map>
#include <string>

#include "zolt/instance.h"
#include "zolt/weight_text.h"

namespace zolt::detail {

namespace {

constexpr char kGap[] = "   ";
constexpr char kEnd[] = " \r\n";

}  // namespace

const TailTable& TailTable::of(WeightType type) {
  static const TailTable type_i(WeightType::I);
  static const TailTable type_ii(WeightType::II);
  return type == WeightType::I ? type_i : type_ii;
}

TailTable::TailTable(WeightType type) : ids_(2 * kMagnitudeCount) {
  std::map<std::string, std::uint16_t> seen;
  for (int sign_draw = 0; sign_draw < 2; ++sign_draw) {
    for (int k = 0; k < kMagnitudeCount; ++k) {
      const std::string tail = kGap + weight_text(weight(type, sign_draw, k)) + kEnd;
      auto [it, added] = seen.try_emplace(tail, static_cast<std::uint16_t>(tails_.size()));
      if (added) {
        Tail t{};
        std::memcpy(t.bytes.data(), tail.data(), tail.size());
        t.size = static_cast<std::uint8_t>(tail.size());
        tails_.push_back(t);
      }
      ids_[static_cast<std::size_t>(sign_draw) * kMagnitudeCount + static_cast<std::size_t>(k)] = it->second;
    }
  }
}

void put_weight_tail(std::vector<char>& out, std::size_t& pos, double w) {
  const int sign_draw = std::signbit(w) ? 0 : 1;
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    if (const auto k = magnitude_index(type, w)) {
      pos = static_cast<std::size_t>(put_tail(out.data() + pos, TailTable::of(type).by_draw(sign_draw, *k)) -
                                     out.data());
      return;
    }
  }
  const std::size_t room = 3 + kMaxWeightText + 3 + kLineRoom;
  if (out.size() - pos < room) out.resize(pos + room + out.size() / 2);
  char* p = out.data() + pos;
  std::memcpy(p, kGap, 3);
  p += 3;
  p += format_weight(w, p);
  std::memcpy(p, kEnd, 3);
  pos = static_cast<std::size_t>(p + 3 - out.data());
}

LineCursor::LineCursor(int N, std::uint64_t pair) : N_(N) {
  const PairPosition at = pair_position(N, pair);
  i_ = at.i;
  j_ = at.j;
  build();
}

void LineCursor::build() {
  char* p = head_.data();
  p = std::to_chars(p, head_.data() + 12, i_ + 1).ptr;
  std::memcpy(p, kGap, 3);
  p += 3;
  column_ = static_cast<std::size_t>(p - head_.data());
  p = std::to_chars(p, head_.data() + head_.size(), j_ + 1).ptr;
  size_ = static_cast<std::size_t>(p - head_.data());
}

}  // namespace zolt::detail
