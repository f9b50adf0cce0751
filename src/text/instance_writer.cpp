// SPDX-License-Identifier: MIT
#include "zolt/instance_writer.h"

#include "common/preconditions.h"
#include "text/text_chunks.h"
#include "text/text_engine.h"

namespace zolt {

namespace {

// Checks a caller's matrix and sink, wraps the matrix in a TextChunks and has the text engine
// stream or place its lines.
void check_matrix(const char* function, int N, const double* const* D) {
  detail::check_points(function, N);
  // A single point has no pairs, so there is no weight to read and D may be null.
  if (N > 1) detail::check_not_null(function, D, "the matrix D");
}

}  // namespace

bool write_instance(int N, const double* const* D, const TextSink& sink) {
  check_matrix("write_instance", N, D);
  detail::check_callback("write_instance", sink, "the sink");
  return detail::stream_text(detail::TextChunks(N, D), 0, sink);
}

void place_instance(int N, const double* const* D, unsigned workers, const PlacedTextSink& place) {
  check_matrix("place_instance", N, D);
  detail::check_callback("place_instance", place, "the sink");
  const detail::TextChunks text(N, D);
  // The engine gets a pointer to `text`, which therefore has to live until this call returns.
  detail::place_texts({&text}, workers, place, [](std::size_t) {});
}

}  // namespace zolt
