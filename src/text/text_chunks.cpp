// SPDX-License-Identifier: MIT
#include "text/text_chunks.h"

#include <algorithm>

namespace zolt::detail {

TextChunks::TextChunks(const InstanceId& id, PairSpan span)
    : id_(id), span_(span), points_(id.N), start_(instance_generator(id)) {}

std::size_t TextChunks::make(std::size_t chunk, std::vector<char>& out) const {
  const TailTable& tails = TailTable::get();
  const PairRange range = pairs(chunk);
  out.resize(std::max(out.size(), range.count * kMaxLine + kCopySlack));
  Rng rng = generator_at_pair(start_, range.first);
  const char* end = put_lines(points_, range, out.data(), [&](char* p, int, int) {
    return put_text(p, tails.by_draw(id_.type, draw_pair(rng)));
  });
  return static_cast<std::size_t>(end - out.data());
}

}  // namespace zolt::detail
