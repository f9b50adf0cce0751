// SPDX-License-Identifier: MIT
#include "zolt/instance_text.h"

#include <vector>

#include "common/parallel.h"
#include "common/preconditions.h"
#include "text/text_chunks.h"
#include "zolt/instance_pairs.h"

namespace zolt {

bool stream_instance_text(const InstanceId& id, unsigned workers, const TextSink& sink) {
  detail::check_instance_id(id);
  return stream_instance_text(id, PairSpan{0, pair_count(id.N)}, workers, sink);
}

bool stream_instance_text(const InstanceId& id, PairSpan pairs, unsigned workers, const TextSink& sink) {
  detail::check_callback("stream_instance_text", sink, "the sink");
  const detail::TextChunks chunks("stream_instance_text", id, pairs);
  return detail::run_in_order(
      chunks.count(), workers,
      [&](std::size_t chunk, std::vector<char>& out) { return chunks.make(chunk, out); },
      [&](std::size_t chunk, const char* data, std::size_t size) {
        const detail::PairRange range = chunks.pairs(chunk);
        return sink(data, size, range.first, range.count);
      });
}

}  // namespace zolt
