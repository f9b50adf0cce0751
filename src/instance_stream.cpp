/*
 * Generates an instance's weights as text lines, as blocks of matrix rows or as one whole matrix.
 * The two streams split the work into numbered chunks or blocks. Each starts from a copy of the
 * instance's generator and jumps to its own pairs, two draws per pair, so its content does not
 * depend on the others or on the number of workers.
 */
#include "zolt/instance_stream.h"

#include <algorithm>
#include <vector>

#include "line_format.h"
#include "parallel.h"
#include "zolt/instance.h"
#include "zolt/matrix.h"

namespace zolt {

Rng instance_generator(const InstanceId& id) {
  Rng rng(id.seed);
  // The cast makes the product 64 bits wide; a `tt` of 1 skips nothing.
  rng.discard(static_cast<std::uint64_t>(id.tt - 1) * draws_per_instance(id.N));
  return rng;
}

void stream_instance_text(const InstanceId& id, unsigned workers, const TextSink& sink) {
  const std::uint64_t pairs = pair_count(id.N);
  // Rounded up, so a last, shorter chunk takes the remaining pairs.
  const auto chunks = static_cast<std::size_t>((pairs + detail::kChunkLines - 1) / detail::kChunkLines);
  const detail::PointTexts points(id.N);
  const detail::TailTable& tails = detail::TailTable::get();
  const Rng start = instance_generator(id);
  detail::run_in_order(
      chunks, workers,
      [&](std::size_t chunk, std::vector<char>& out) {
        const std::uint64_t first = chunk * detail::kChunkLines;
        const std::uint64_t count = std::min(detail::kChunkLines, pairs - first);
        // Only ever grown, so a buffer that is already large enough is kept as it is.
        out.resize(std::max(out.size(), count * detail::kMaxLine + detail::kCopySlack));
        Rng rng = start;
        rng.discard(2 * first);
        const char* end = detail::put_lines(points, first, count, out.data(), [&](char* p, int, int) {
          // Drawn in a statement of its own: the order in which function arguments are evaluated
          // is unspecified, and swapped draws would give another instance.
          const int sign_draw = rng.next();
          return detail::put_text(p, tails.by_draw(id.type, sign_draw, rng.next() % kMagnitudeCount));
        });
        return static_cast<std::size_t>(end - out.data());
      },
      [&](std::size_t chunk, const char* data, std::size_t size) {
        const std::uint64_t first = chunk * detail::kChunkLines;
        sink(data, size, first, std::min(detail::kChunkLines, pairs - first));
      });
}

void stream_instance_rows(const InstanceId& id, unsigned workers, const RowSink& sink) {
  const auto row_bytes = static_cast<std::size_t>(id.N) * sizeof(double);
  // Rows of earlier points cost a jump each per block, so blocks are kept
  // large: at least 16 rows, else about 4 MiB.
  const int block = std::clamp(static_cast<int>((std::size_t{4} << 20) / row_bytes), 16, std::max(16, id.N));
  const auto blocks = static_cast<std::size_t>((id.N + block - 1) / block);
  detail::run_in_order(
      blocks, workers,
      [&](std::size_t b, std::vector<char>& out) {
        const int first = static_cast<int>(b) * block;
        const int count = std::min(block, id.N - first);
        out.resize(std::max(out.size(), static_cast<std::size_t>(count) * row_bytes));
        fill_rows(id, first, count, reinterpret_cast<double*>(out.data()));
        return static_cast<std::size_t>(count) * row_bytes;
      },
      [&](std::size_t b, const char* data, std::size_t size) {
        sink(reinterpret_cast<const double*>(data), static_cast<int>(b) * block,
             static_cast<int>(size / row_bytes));
      });
}

void fill_instance(const InstanceId& id, double* matrix, unsigned workers) {
  std::vector<double*> rows(static_cast<std::size_t>(id.N));
  for (int i = 0; i < id.N; ++i)
    rows[static_cast<std::size_t>(i)] = matrix + static_cast<std::size_t>(i) * id.N;
  Rng rng = instance_generator(id);
  refill(id.type, id.N, rows.data(), rng, workers);
  for (int i = 0; i < id.N; ++i) rows[static_cast<std::size_t>(i)][i] = 0.0;
}

// Writes the full rows first_row to first_row + rows - 1 into `out`, whose first element is column
// 0 of first_row. Earlier rows are visited too, because each pair is drawn only in the row of its
// lower point.
void fill_rows(const InstanceId& id, int first_row, int rows, double* out) {
  const int N = id.N;
  const int end_row = first_row + rows;
  const Rng start = instance_generator(id);
  auto at = [&](int i, int j) -> double& {
    return out[static_cast<std::size_t>(i - first_row) * static_cast<std::size_t>(N) +
               static_cast<std::size_t>(j)];
  };
  // Row j's pairs (j, c) for the columns c of the block are one stretch of
  // the sequence: one jump for each earlier row gives the lower parts.
  for (int j = 0; j < end_row; ++j) {
    // For the block of rows 4 and 5, row 2 covers columns 4 and 5, which become the entries (4, 2)
    // and (5, 2).
    const int from = std::max(j + 1, first_row);
    // Rows of the block also need their whole upper part.
    const int to = j >= first_row ? N : end_row;
    // Only the last row of the matrix has no pairs of its own.
    if (from >= to) continue;
    Rng rng = start;
    // In that example from - j - 1 is 1, which skips the pair (2, 3).
    rng.discard(2 * (first_pair_of_row(N, j) + static_cast<std::uint64_t>(from - j - 1)));
    for (int c = from; c < to; ++c) {
      const int sign_draw = rng.next();
      const double w = weight(id.type, sign_draw, rng.next());
      // A pair with both points in the block is stored twice, once on each side of the diagonal.
      // `c` is never below first_row, so its upper end alone needs a test.
      if (j >= first_row) at(j, c) = w;
      if (c < end_row) at(c, j) = w;
    }
  }
  for (int i = first_row; i < end_row; ++i) at(i, i) = 0.0;
}

}  // namespace zolt
