// SPDX-License-Identifier: MIT
// The text of any instance of any run straight from the generator sequence,
// without a matrix, made in parallel.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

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
// Makes the texts of all `ids` at once, exactly the bytes of their files,
// on `workers` threads (0: one per CPU this process may use), for writers
// that put each chunk at its place, such as a regular file with pwrite:
// `place` gets every chunk with its offset in its text, from the thread that
// made it, as soon as the chunks before it are made. done(index) follows
// once every chunk of ids[index] was placed, on the thread that placed the
// last. An exception from either for ids[k] gives up that text and every
// later one, as writing them one after another would: the texts before it
// are finished, and the exception is rethrown here (that of the earliest
// text when several fail). Throws zolt::Error for an id that names no
// instance.
ZOLT_API void place_instance_texts(const std::vector<InstanceId>& ids, unsigned workers,
                                   const PlacedTextSink& place, const std::function<void(std::size_t)>& done);

// The same for the lines of pairs[k] alone of each ids[k] (such as
// instance_part() gives). Throws zolt::Error when they do not lie within the
// instance, or when there are not as many spans as ids.
ZOLT_API void place_instance_texts(const std::vector<InstanceId>& ids, const std::vector<PairSpan>& pairs,
                                   unsigned workers, const PlacedTextSink& place,
                                   const std::function<void(std::size_t)>& done);

}  // namespace zolt
