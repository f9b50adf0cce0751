#include "zolt/instance_writer.h"

#include <algorithm>

#include "line_format.h"
#include "parallel.h"
#include "zolt/instance.h"

namespace zolt {

namespace {

// Lines per chunk: about 1.5 MB of text, large enough that one write call
// moves plenty, small enough that the chunks in flight stay a few MiB.
constexpr std::uint64_t kChunkLines = 1 << 16;

}  // namespace

void write_instance(AppendFile& file, int N, const double* const* D) {
  const std::uint64_t pairs = pair_count(N);
  const std::size_t chunks = static_cast<std::size_t>((pairs + kChunkLines - 1) / kChunkLines);
  const unsigned workers = std::max(1u, detail::worker_count() - 1);  // one core writes
  detail::run_ordered(
      chunks, workers,
      [&](std::size_t chunk, std::vector<char>& out) {
        const std::uint64_t first = chunk * kChunkLines;
        const std::uint64_t count = std::min(kChunkLines, pairs - first);
        // A line with table text takes at most 23 + 12 bytes.
        if (out.size() < count * 36 + detail::kLineRoom) out.resize(count * 36 + detail::kLineRoom);
        detail::LineCursor at(N, first);
        std::size_t pos = 0;
        for (std::uint64_t n = 0; n < count; ++n, at.advance()) {
          pos = static_cast<std::size_t>(at.put_head(out.data() + pos) - out.data());
          detail::put_weight_tail(out, pos, D[at.i()][at.j()]);
          if (out.size() - pos < 2 * detail::kLineRoom) out.resize(out.size() + out.size() / 2);
        }
        return pos;
      },
      [&](const char* data, std::size_t size) { file.write(data, size); });
}

}  // namespace zolt
