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

const TailTable& TailTable::get() {
  static const TailTable table;
  return table;
}

TailTable::TailTable() : ids_(2 * kSteps) {
  std::map<std::string, std::uint16_t> seen;
  for (std::size_t sign = 0; sign < 2; ++sign) {
    for (std::size_t j = 0; j < kSteps; ++j) {
      const double m = static_cast<double>(j) / 6000.0;
      const std::string tail = kGap + weight_text(sign != 0 ? m : -m) + kEnd;
      auto [it, added] = seen.try_emplace(tail, static_cast<std::uint16_t>(tails_.size()));
      if (added) {
        Tail t{};
        std::memcpy(t.bytes.data(), tail.data(), tail.size());
        t.size = static_cast<std::uint8_t>(tail.size());
        tails_.push_back(t);
      }
      ids_[sign * kSteps + j] = it->second;
    }
  }
}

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
