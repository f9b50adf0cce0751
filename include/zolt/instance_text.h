// SPDX-License-Identifier: MIT
// The text of any instance of any run straight from the generator sequence,
// without a matrix, made in parallel.
#pragma once

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/instance_part.h"
#include "zolt/text_sink.h"

namespace zolt {

// Makes the text of the instance, exactly the bytes of its file, on
// `workers` threads (0: one per core, at most 2) and hands it to `sink`
// chunk by chunk. Returns false when the sink stopped it, else true.
ZOLT_API bool stream_instance_text(const InstanceId& id, unsigned workers, const TextSink& sink);

// The same for the lines of `pairs` alone (such as instance_part() gives),
// drawing only theirs. Throws zolt::Error when they do not lie within the
// instance.
ZOLT_API bool stream_instance_text(const InstanceId& id, PairSpan pairs, unsigned workers,
                                   const TextSink& sink);

}  // namespace zolt
