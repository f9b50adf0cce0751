// SPDX-License-Identifier: MIT
// The one engine behind every text that ZOLT writes: chunks of pairs made on
// worker threads, with two ways out. A stream takes them in file order, one
// at a time (a pipe, a compressor, a caller's sink); a regular file takes
// each at its place as soon as the sizes of the chunks before it are known,
// so that no thread waits for another's write.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "text/text_chunks.h"
#include "zolt/text_sink.h"

namespace zolt::detail {

// Hands the chunks of `text`, made on `workers` threads (0: default_workers()),
// to `sink` in file order. Returns false when the sink stopped it.
bool stream_text(const TextChunks& text, unsigned workers, const TextSink& sink);

// Makes the chunks of all `texts` at once on `workers` threads (0: one per
// CPU this process may use), the texts' chunks taken in turn so that the
// threads spread over them, and hands each chunk to `place` on the thread
// that made it, with its offset in its text. done(t) follows, on the thread
// of the last one, once every chunk of texts[t] was placed (at the start for
// a text without pairs). An exception while making or placing a chunk of
// text t, or from done(t), gives up text t and every later one, as writing
// them one after another would: no chunk of them is made any more, the
// texts before t are finished, and the exception of the earliest text that
// failed is rethrown here.
void place_texts(const std::vector<const TextChunks*>& texts, unsigned workers, const PlacedTextSink& place,
                 const std::function<void(std::size_t)>& done);

}  // namespace zolt::detail
