// SPDX-License-Identifier: MIT
// The text of a stretch of an instance's lines, cut into chunks that any
// thread can make on its own: what every writer of instance text runs,
// whatever it then does with the bytes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "draw/pair_index.h"
#include "text/line_format.h"
#include "zolt/instance_id.h"
#include "zolt/instance_part.h"

namespace zolt::detail {

class TextChunks {
 public:
  // The lines of `span`. Throws zolt::Error, naming `function`, for an id
  // that names no instance and for pairs that are not all within it.
  TextChunks(std::string_view function, const InstanceId& id, PairSpan span);
  // All lines of the instance held in the upper triangle of D (N rows of N
  // doubles), which must not change while chunks are made; any double is
  // written as the fixed programs' format writes it.
  TextChunks(int N, const double* const* D);

  std::size_t count() const { return chunk_count(span_.count); }

  // The pairs of chunk `chunk`, with file-order indices.
  PairRange pairs(std::size_t chunk) const {
    const PairRange r = chunk_pairs(span_.count, chunk);
    return {span_.first + r.first, r.count};
  }

  // The pair after the last one.
  std::uint64_t end_pair() const { return span_.first + span_.count; }

  // Makes chunk `chunk` at the front of `out`, grown as needed; returns its
  // bytes.
  std::size_t make(std::size_t chunk, std::vector<char>& out) const;

 private:
  std::size_t make_from_matrix(PairRange range, std::vector<char>& out) const;

  InstanceId id_;
  PairSpan span_;
  PointTexts points_;
  Rng start_;                         // at the first draw of pair 0
  const double* const* D_ = nullptr;  // the matrix, when made from one
};

}  // namespace zolt::detail
