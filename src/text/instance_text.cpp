// SPDX-License-Identifier: MIT
#include "zolt/instance_text.h"

#include <string>
#include <vector>

#include "common/preconditions.h"
#include "draw/instance_checks.h"
#include "text/in_order_texts.h"
#include "text/text_chunks.h"
#include "text/text_engine.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace zolt {

// Turns instance ids into text, streamed to one sink or placed for many instances at once. The
// overloads without spans check the ids, take all pairs from 0 to pair_count(N) and call those
// with spans. These wrap each instance in a TextChunks and leave the work to stream_text() or
// place_texts().
bool stream_instance_text(const InstanceId& id, unsigned workers, const TextSink& sink) {
  detail::check_instance_id(id);
  return stream_instance_text(id, PairSpan{0, pair_count(id.N)}, workers, sink);
}

bool stream_instance_text(const InstanceId& id, PairSpan pairs, unsigned workers, const TextSink& sink) {
  detail::check_callback("stream_instance_text", sink, "the sink");
  return detail::stream_text(detail::TextChunks("stream_instance_text", id, pairs), workers, sink);
}

void place_instance_texts(const std::vector<InstanceId>& ids, unsigned workers, const PlacedTextSink& place,
                          const std::function<void(std::size_t)>& done) {
  // A pass of its own, so that every id has been checked before pair_count() takes any N.
  for (const InstanceId& id : ids) detail::check_instance_id(id);
  std::vector<PairSpan> spans;
  spans.reserve(ids.size());
  for (const InstanceId& id : ids) spans.push_back({0, pair_count(id.N)});
  place_instance_texts(ids, spans, workers, place, done);
}

void place_instance_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                          unsigned workers, const PlacedTextSink& place,
                          const std::function<void(std::size_t)>& done) {
  // The empty argument is in_order: no text is handed over in file order as well.
  detail::place_instance_texts(ids, pairs, workers, place, {}, done);
}

}  // namespace zolt

namespace zolt::detail {

void place_instance_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                          unsigned workers, const PlacedTextSink& place, const InOrderTextSink& in_order,
                          const std::function<void(std::size_t)>& done) {
  check_callback("place_instance_texts", place, "the sink");
  check_callback("place_instance_texts", done, "the completion callback");
  // The loop below indexes both lists by the same t.
  if (pairs.size() != ids.size())
    throw Error("place_instance_texts: " + std::to_string(pairs.size()) + " spans of pairs for " +
                std::to_string(ids.size()) + " instances");
  std::vector<TextChunks> texts;
  // Needed for correctness, not just speed: `order` keeps pointers to the elements, and a
  // reallocation during emplace_back() would leave the earlier ones dangling.
  texts.reserve(ids.size());
  std::vector<const TextChunks*> order;
  for (std::size_t t = 0; t < ids.size(); ++t)
    order.push_back(&texts.emplace_back("place_instance_texts", ids[t], pairs[t]));
  place_texts(order, workers, place, done, in_order);
}

}  // namespace zolt::detail
