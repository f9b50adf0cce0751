// SPDX-License-Identifier: MIT
// Instance text as gzip members, one per chunk, deflated side by side on
// every thread and handed over in order.
#pragma once

#include "text/text_chunks.h"
#include "text/text_engine.h"
#include "zolt/text_sink.h"

namespace zolt::detail {

// `level` 1 to 9; `threads` at least 1. With `text`, the text before
// compression goes to it too, in order, just before its member goes to
// `sink`. Throws zolt::Error when zlib fails.
bool stream_gzip_text(const TextChunks& chunks, int level, unsigned threads, const TextSink& sink,
                      const TextBytes& text = {});

}  // namespace zolt::detail
