// SPDX-License-Identifier: MIT
// The writers' texts with their bytes before compression handed over in
// file order as well, for a digest made while the files are written.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "text/text_engine.h"
#include "zolt/compressed_text.h"
#include "zolt/instance_id.h"
#include "zolt/instance_part.h"
#include "zolt/text_sink.h"

namespace zolt::detail {

// place_instance_texts(), each chunk of ids[t] also given to in_order(t, ...)
// in file order after `place` (place_texts()); an empty in_order is none.
void place_instance_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                          unsigned workers, const PlacedTextSink& place, const InOrderTextSink& in_order,
                          const std::function<void(std::size_t)>& done);

// stream_compressed_texts(), the text of ids[t] also given to in_order(t,
// ...) in file order as it goes into the compressor, from the thread that
// takes text t's compressed bytes; an empty in_order is none.
void stream_compressed_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                             const CompressionOptions& options, const CompressedTextSink& sink,
                             const InOrderTextSink& in_order, const std::function<void(std::size_t)>& done);

}  // namespace zolt::detail
