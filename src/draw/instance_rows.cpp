// SPDX-License-Identifier: MIT
#include "zolt/instance_rows.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/parallel.h"
#include "common/preconditions.h"
#include "draw/fill_rows.h"
#include "draw/instance_checks.h"
#include "draw/weight_values.h"

namespace zolt {

// Hands an instance's matrix to a sink in blocks of whole rows. One callback draws a block into a
// byte buffer with fill_rows and returns the bytes it used; the other passes that block on with
// its first row and its row count.
void stream_instance_rows(const InstanceId& id, unsigned jobs, const RowSink& sink, Weights weights) {
  detail::check_instance_id(id);
  const double* magnitudes = detail::magnitude_table<double>("stream_instance_rows", id.type, weights);
  detail::check_callback("stream_instance_rows", sink, "the sink");
  const auto row_bytes = static_cast<std::size_t>(id.N) * sizeof(double);
  // Rows of earlier points cost a jump each per block, so blocks are kept
  // large: at least 16 rows, else about 4 MiB.
  const int block = std::clamp(static_cast<int>((std::size_t{4} << 20) / row_bytes), 16, std::max(16, id.N));
  // Rounded up, so that a shorter last block takes the rest: N = 1000 has rows of 8000 bytes,
  // which gives 524 rows a block and 2 blocks, the second of 476.
  const auto blocks = static_cast<std::size_t>((id.N + block - 1) / block);
  detail::run_in_order(
      blocks, jobs,
      [&](std::size_t b, std::vector<char>& out) {
        const int first = static_cast<int>(b) * block;
        const int count = std::min(block, id.N - first);
        // The buffer only grows, so it can be longer than its block; the row count is therefore
        // taken from the returned size.
        out.resize(std::max(out.size(), static_cast<std::size_t>(count) * row_bytes));
        detail::fill_rows(id, magnitudes, first, count, reinterpret_cast<double*>(out.data()));
        return static_cast<std::size_t>(count) * row_bytes;
      },
      [&](std::size_t b, std::vector<char>& rows, std::size_t size) {
        sink(reinterpret_cast<const double*>(rows.data()), static_cast<int>(b) * block,
             static_cast<int>(size / row_bytes));
        return true;
      });
}

}  // namespace zolt
