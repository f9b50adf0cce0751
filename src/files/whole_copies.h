// SPDX-License-Identifier: MIT
// What an instance file may hold before another copy is appended to it:
// whole copies of that very instance and nothing else, so that an append
// never mixes instances or glues a copy to a cut one.
#pragma once

#include <string>

#include "files/append_file.h"
#include "zolt/compressed_text.h"
#include "zolt/instance_id.h"

namespace zolt {

// A check for AppendFile: the file must hold k whole copies of instance
// `id`, that is its size a whole multiple of the instance's exact size, the
// first and last stretch of every copy the instance's (checked before the
// append), and every other byte too (compared with the new copy while it
// is written, the append undone on a difference). Otherwise it
// throws zolt::Error saying what was found, "X holds 1 whole copy and part
// of another; not appending to it" or "X holds another instance or foreign
// data; not appending to it", followed by `advice`. The exact size of a
// copy, needed only where the file's size allows more than one number of
// copies and for the message of a refusal, is computed on `workers` threads
// (0: one per core).
ExistingCheck whole_copies_of(
    const InstanceId& id, unsigned workers = 0,
    std::string advice = " ('zolt verify' tells what it holds; 'zolt generate --replace' writes it anew)");

// The same for a compressed file, which another frame or member is appended
// to: it must hold `kind` data that decompresses to whole copies of `id`,
// checked line by line (a compressed file can only be read from its start
// to its end). Otherwise it throws zolt::Error "X holds gzip data, not zstd;
// not appending to it", "X: line 5: expected ..., found ...; not appending
// to it", "X: the zstd data is damaged (...); not appending to it", each
// followed by `advice`.
ExistingCheck whole_compressed_copies_of(
    const InstanceId& id, TextCompression kind,
    std::string advice = " ('zolt verify' tells what it holds; 'zolt generate --replace' writes it anew)");

}  // namespace zolt
