// SPDX-License-Identifier: MIT
#include "text/text_chunks.h"

#include <algorithm>
#include <string>

#include "draw/instance_checks.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace zolt::detail {

namespace {

// Runs while id_, the first member, is initialised, so a bad id or span throws before points_ and
// start_ are built from it.
const InstanceId& checked(std::string_view function, const InstanceId& id, PairSpan span) {
  check_instance_id(id);
  const std::uint64_t all = pair_count(id.N);
  // Subtracting keeps first + count from wrapping round. With all = 6, first 4 and count 3 fail (3
  // > 2), while an empty span at first = 6 passes.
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

// make() branches on D_ before it reads id_ or start_, so the id's type and numbers here never
// reach the text.
TextChunks::TextChunks(int N, const double* const* D)
    : id_{WeightType::I, N, 0u, 1}, span_{0, pair_count(N)}, points_(N), D_(D) {}

std::size_t TextChunks::make(std::size_t chunk, std::vector<char>& out) const {
  const TailTable& tails = TailTable::get();
  const PairRange range = pairs(chunk);
  if (D_ != nullptr) return make_from_matrix(range, out);
  // The buffer only grows, so a reused one may hold stale bytes past the returned size.
  out.resize(std::max(out.size(), static_cast<std::size_t>(range.count) * kMaxLine + kCopySlack));
  // Each chunk moves its own copy of the generator to its first pair, so chunks can be made in any
  // order. The lambda ignores the indices: draws match pairs only because lines are made in file
  // order.
  Rng rng = generator_at_pair(start_, range.first);
  const char* end = put_lines(points_, range, out.data(), [&](char* p, int, int) {
    return put_text(p, tails.by_draw(id_.type, draw_pair(rng)));
  });
  return static_cast<std::size_t>(end - out.data());
}

std::size_t TextChunks::make_from_matrix(PairRange range, std::vector<char>& out) const {
  const TailTable& tails = TailTable::get();
  out.resize(std::max(out.size(), static_cast<std::size_t>(range.count) * kMaxLine + kCopySlack));
  // Matrices drawn by the generator hold only stored weights, whose texts
  // come from the table.
  const char* end = put_lines(points_, range, out.data(), [&](char* p, int i, int j) -> char* {
    const Tail* t = tails.by_weight(D_[i][j]);
    return t == nullptr ? nullptr : put_text(p, *t);
  });
  if (end != nullptr) return static_cast<std::size_t>(end - out.data());
  // Any other double: the lines are made a thousand at a time, each time
  // with room for the longest formatted text on every line.
  constexpr std::uint64_t kPiece = 1024;
  // Starts again from the front, over whatever the table attempt wrote.
  std::size_t size = 0;
  // A range of 2500 pairs goes in pieces of 1024, 1024 and 452.
  for (std::uint64_t done = 0; done < range.count; done += kPiece) {
    const PairRange piece{range.first + done, std::min(kPiece, range.count - done)};
    // Growing may move the buffer, so progress is kept as an offset and data() is asked for again.
    out.resize(std::max(out.size(),
                        size + static_cast<std::size_t>(piece.count) * (kMaxLine + kMaxTail) + kCopySlack));
    end = put_lines(points_, piece, out.data() + size,
                    [&](char* p, int i, int j) { return put_weight_tail(p, D_[i][j]); });
    size = static_cast<std::size_t>(end - out.data());
  }
  return size;
}

}  // namespace zolt::detail
