// SPDX-License-Identifier: MIT
#include "text/text_chunks.h"

#include <algorithm>
#include <string>

#include "common/preconditions.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace zolt::detail {

namespace {

const InstanceId& checked(std::string_view function, const InstanceId& id, PairSpan span) {
  check_instance_id(id);
  const std::uint64_t all = pair_count(id.N);
  if (span.first > all || span.count > all - span.first) {
    throw Error(std::string(function) + ": pairs " + std::to_string(span.first) + " to " +
                std::to_string(span.first + span.count) + " are not all within the " + std::to_string(all) +
                " pairs of the instance");
  }
  return id;
}

}  // namespace

TextChunks::TextChunks(std::string_view function, const InstanceId& id, PairSpan span)
    : id_(checked(function, id, span)), span_(span), points_(id.N), start_(instance_generator(id)) {}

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
