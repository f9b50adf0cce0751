// SPDX-License-Identifier: MIT
#include "zolt/instance_text.h"

#include <algorithm>
#include <vector>

#include "common/parallel.h"
#include "common/preconditions.h"
#include "draw/pair_index.h"
#include "text/line_format.h"
#include "zolt/instance_pairs.h"

namespace zolt {

bool stream_instance_text(const InstanceId& id, unsigned workers, const TextSink& sink) {
  detail::check_instance_id(id);
  detail::check_callback("stream_instance_text", sink, "the sink");
  const std::uint64_t pairs = pair_count(id.N);
  const detail::PointTexts points(id.N);
  const detail::TailTable& tails = detail::TailTable::get();
  const Rng start = instance_generator(id);
  return detail::run_in_order(
      detail::chunk_count(pairs), workers,
      [&](std::size_t chunk, std::vector<char>& out) {
        const detail::PairRange range = detail::chunk_pairs(pairs, chunk);
        out.resize(std::max(out.size(), range.count * detail::kMaxLine + detail::kCopySlack));
        Rng rng = detail::generator_at_pair(start, range.first);
        const char* end = detail::put_lines(points, range, out.data(), [&](char* p, int, int) {
          return detail::put_text(p, tails.by_draw(id.type, draw_pair(rng)));
        });
        return static_cast<std::size_t>(end - out.data());
      },
      [&](std::size_t chunk, const char* data, std::size_t size) {
        const detail::PairRange range = detail::chunk_pairs(pairs, chunk);
        return sink(data, size, range.first, range.count);
      });
}

}  // namespace zolt
