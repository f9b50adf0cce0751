// SPDX-License-Identifier: MIT
#include "zolt/instance_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "common/preconditions.h"
#include "text/format_weight.h"
#include "text/text_chunks.h"
#include "text/text_engine.h"
#include "zolt/error.h"

namespace zolt {

namespace {

// Whether a reader takes the text of `w`: NaN, infinities and three or more
// digits before the point are refused.
bool has_file_text(double w) {
  // Only weights from 99.99 up can round to 100.00; the text decides.
  if (std::fabs(w) < 99.99) return true;
  std::array<char, detail::kMaxWeightText> buffer{};
  const std::string_view text(buffer.data(), detail::format_weight(w, buffer.data()));
  const std::size_t dot = text.find('.');
  return dot != std::string_view::npos && dot - text.find_first_not_of(" -") <= 2;
}

void check_weights(const char* function, int N, const double* const* D) {
  for (int i = 0; i + 1 < N; ++i) {
    for (int j = i + 1; j < N; ++j) {
      const double w = D[i][j];
      if (!has_file_text(w)) {
        std::array<char, 32> value{};
        char* end = std::to_chars(value.data(), value.data() + value.size(), w).ptr;
        throw Error(std::string(function) + ": the weight of points " + std::to_string(i + 1) + " and " +
                    std::to_string(j + 1) + " is " + std::string(value.data(), end) +
                    ", which an instance file cannot hold (finite, at most two digits before the point)");
      }
    }
  }
}

// Before any byte is made: a file the reader would refuse is never begun.
void check_matrix(const char* function, int N, const double* const* D) {
  detail::check_points(function, N);
  if (N < 2) return;
  detail::check_not_null(function, D, "the matrix D");
  detail::check_rows(function, D, N - 1);  // the last row holds no pair i < j
  check_weights(function, N, D);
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
