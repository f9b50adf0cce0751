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

// Receives the text of text number `text` in file order, one call at a time
// for each text, from the thread that made the bytes: the front `size` bytes
// of `buffer`, that thread's chunk buffer, which the receiver may swap for
// another vector to keep the bytes without a copy (the thread makes its next
// chunk in what it is given).
using InOrderTextSink = std::function<void(std::size_t text, std::vector<char>& buffer, std::size_t size)>;

// The same for a single text.
using TextBytes = std::function<void(std::vector<char>& buffer, std::size_t size)>;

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
//
// With `in_order`, each chunk of texts[t] also goes to in_order(t, buffer,
// size) after `place`, in file order, before done(t): a chunk's thread waits
// there for the chunk before it to pass, so that nothing is copied and no
// more chunks are held than there are threads.
void place_texts(const std::vector<const TextChunks*>& texts, unsigned workers, const PlacedTextSink& place,
                 const std::function<void(std::size_t)>& done, const InOrderTextSink& in_order = {});

}  // namespace zolt::detail
