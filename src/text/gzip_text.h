// SPDX-License-Identifier: MIT
// Instance text as gzip members, one per chunk, deflated side by side on
// every thread and handed over in order.
#pragma once

#include "text/text_chunks.h"
#include "zolt/text_sink.h"

namespace zolt::detail {

// `level` 1 to 9; `threads` at least 1. Throws zolt::Error when zlib fails.
bool stream_gzip_text(const TextChunks& chunks, int level, unsigned threads, const TextSink& sink);

}  // namespace zolt::detail
