// SPDX-License-Identifier: MIT
// The text of a stretch of an instance's lines, cut into chunks that any
// thread can make on its own: what every writer of instance text runs,
// whatever it then does with the bytes.
#pragma once

#include <cstddef>
#include <vector>

#include "draw/pair_index.h"
#include "text/line_format.h"
#include "zolt/instance_id.h"
#include "zolt/instance_part.h"

namespace zolt::detail {

class TextChunks {
 public:
  // The lines of `span`, which must lie within the instance.
  TextChunks(const InstanceId& id, PairSpan span);

  std::size_t count() const { return chunk_count(span_.count); }

  // The pairs of chunk `chunk`, with file-order indices.
  PairRange pairs(std::size_t chunk) const {
    const PairRange r = chunk_pairs(span_.count, chunk);
    return {span_.first + r.first, r.count};
  }

  // Makes chunk `chunk` at the front of `out`, grown as needed; returns its
  // bytes.
  std::size_t make(std::size_t chunk, std::vector<char>& out) const;

 private:
  InstanceId id_;
  PairSpan span_;
  PointTexts points_;
  Rng start_;  // at the first draw of pair 0
};

}  // namespace zolt::detail
