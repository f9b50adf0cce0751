// SPDX-License-Identifier: MIT
// Instance text as one zstd frame, compressed by libzstd's worker threads
// while the text is made chunk by chunk.
#pragma once

#include "text/text_chunks.h"
#include "text/text_engine.h"
#include "zolt/text_sink.h"

namespace zolt::detail {

// `level` 1 to 19; `threads` compressing threads, at least 1. With `text`,
// the text before compression goes to it too, in order, as it goes into the
// compressor. Throws zolt::Error when zstd fails.
bool stream_zstd_text(const TextChunks& chunks, int level, unsigned threads, const TextSink& sink,
                      const TextBytes& text = {});

}  // namespace zolt::detail
