// SPDX-License-Identifier: MIT
#include "zolt/instance_writer.h"

#include <algorithm>
#include <vector>

#include "common/parallel.h"
#include "common/preconditions.h"
#include "draw/pair_index.h"
#include "text/line_format.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

// The lines of one chunk into `out`, which is grown as needed; returns the
// bytes written.
std::size_t put_chunk(const detail::PointTexts& points, const double* const* D, detail::PairRange range,
                      std::vector<char>& out) {
  const detail::TailTable& tails = detail::TailTable::get();
  out.resize(std::max(out.size(), range.count * detail::kMaxLine + detail::kCopySlack));
  // Matrices drawn by the generator hold only stored weights, whose texts
  // come from the table.
  const char* end = detail::put_lines(points, range, out.data(), [&](char* p, int i, int j) -> char* {
    const detail::Tail* t = tails.by_weight(D[i][j]);
    return t == nullptr ? nullptr : detail::put_text(p, *t);
  });
  if (end != nullptr) return static_cast<std::size_t>(end - out.data());
  // Any other double: the lines are made a thousand at a time, each time
  // with room for the longest formatted text on every line.
  constexpr std::uint64_t kPiece = 1024;
  std::size_t size = 0;
  for (std::uint64_t done = 0; done < range.count; done += kPiece) {
    const detail::PairRange piece{range.first + done, std::min(kPiece, range.count - done)};
    out.resize(std::max(out.size(),
                        size + piece.count * (detail::kMaxLine + detail::kMaxTail) + detail::kCopySlack));
    end = detail::put_lines(points, piece, out.data() + size,
                            [&](char* p, int i, int j) { return detail::put_weight_tail(p, D[i][j]); });
    size = static_cast<std::size_t>(end - out.data());
  }
  return size;
}

}  // namespace

bool write_instance(int N, const double* const* D, const TextSink& sink) {
  detail::check_points("write_instance", N);
  if (N > 1) detail::check_not_null("write_instance", D, "the matrix D");
  detail::check_callback("write_instance", sink, "the sink");
  const std::uint64_t pairs = pair_count(N);
  const detail::PointTexts points(N);
  return detail::run_in_order(
      detail::chunk_count(pairs), 0,
      [&](std::size_t chunk, std::vector<char>& out) {
        return put_chunk(points, D, detail::chunk_pairs(pairs, chunk), out);
      },
      [&](std::size_t chunk, const char* data, std::size_t size) {
        const detail::PairRange range = detail::chunk_pairs(pairs, chunk);
        return sink(data, size, range.first, range.count);
      });
}

}  // namespace zolt
