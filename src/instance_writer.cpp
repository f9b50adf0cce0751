#include "zolt/instance_writer.h"

#include <algorithm>

#include "line_format.h"
#include "parallel.h"
#include "zolt/instance.h"

namespace zolt {

namespace {

// The lines of one chunk into `out`, which is grown as needed; returns the
// bytes written.
std::size_t put_chunk(const detail::PointTexts& points, const double* const* D, std::uint64_t first,
                      std::uint64_t count, std::vector<char>& out) {
  const detail::TailTable& tails = detail::TailTable::get();
  out.resize(std::max(out.size(), count * detail::kMaxLine + detail::kCopySlack));
  // Matrices drawn by the generator hold only stored weights, whose texts
  // come from the table.
  const char* end = detail::put_lines(points, first, count, out.data(), [&](char* p, int i, int j) -> char* {
    const detail::Tail* t = tails.by_weight(D[i][j]);
    return t == nullptr ? nullptr : detail::put_text(p, *t);
  });
  if (end != nullptr) return static_cast<std::size_t>(end - out.data());
  // Any other double: the lines are made a thousand at a time, each time
  // with room for the longest formatted text on every line.
  constexpr std::uint64_t kPiece = 1024;
  std::size_t size = 0;
  for (std::uint64_t done = 0; done < count; done += kPiece) {
    const std::uint64_t n = std::min(kPiece, count - done);
    out.resize(std::max(out.size(), size + n * (detail::kMaxLine + detail::kMaxTail) + detail::kCopySlack));
    end = detail::put_lines(points, first + done, n, out.data() + size,
                            [&](char* p, int i, int j) { return detail::put_weight_tail(p, D[i][j]); });
    size = static_cast<std::size_t>(end - out.data());
  }
  return size;
}

}  // namespace

void write_instance(AppendFile& file, int N, const double* const* D) {
  const std::uint64_t pairs = pair_count(N);
  const std::size_t chunks =
      static_cast<std::size_t>((pairs + detail::kChunkLines - 1) / detail::kChunkLines);
  const detail::PointTexts points(N);
  detail::run_in_order(
      chunks, 0,
      [&](std::size_t chunk, std::vector<char>& out) {
        const std::uint64_t first = chunk * detail::kChunkLines;
        return put_chunk(points, D, first, std::min(detail::kChunkLines, pairs - first), out);
      },
      [&](std::size_t, const char* data, std::size_t size) { file.write(data, size); });
}

}  // namespace zolt
