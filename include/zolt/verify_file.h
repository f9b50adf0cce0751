// SPDX-License-Identifier: MIT
// Checking a file against the instance it should hold, byte for byte.
#pragma once

#include <functional>
#include <string>

#include "zolt/export.h"
#include "zolt/instance_id.h"
#include "zolt/instance_part.h"
#include "zolt/instance_reader.h"

namespace zolt {

// The verdict on a file: ok when it holds one or more whole copies of the
// instance and nothing else (a file appended to by several runs holds
// several); `message` says so ("ok (2 copies)") or tells, in one line,
// where the file first departs from the instance ("line 5: expected
// '1   6    7.34 ', found '1   6    9.99 '"; "line 1 ends in LF; the
// format uses CR LF"). `copies` counts the whole copies before it.
struct VerifyResult {
  bool ok = false;
  int copies = 0;
  std::string message;
};

// Compares the bytes of `source` (a path, a descriptor, a stream or text;
// gzip and zstd data decompressed) with the text of instance `id`, made
// on `jobs` threads (0: one per CPU, at most 8). A regular file named
// by its path is read with its shared lock held: a run writing it (which
// holds the file's lock, flock, from its opening to its commit) is waited
// for, after on_wait(path), so that no verdict tells of a file half
// written. The memory taken is bounded by what the file holds, not by the
// number of points `id` claims. Throws zolt::Error when the source cannot be
// read or `id` names no instance.
ZOLT_API VerifyResult verify_instance(const InstanceSource& source, const InstanceId& id, unsigned jobs = 0,
                                      const std::function<void(const std::string& file)>& on_wait = {});
ZOLT_API VerifyResult verify_file(const std::string& path, const InstanceId& id, unsigned jobs = 0,
                                  const std::function<void(const std::string& file)>& on_wait = {});

// The verdict on a source that should hold exactly the lines `pairs` of
// instance `id`, once: a part that `zolt generate --part` or
// instance_part() gives. ok ("ok (lines 14951 to 29900 of the instance)",
// `copies` 1) when it holds those lines and nothing after them; otherwise
// where it departs, its lines counted from the part's first ("line 1:
// expected ..."; "ends after line 20 of its 14950"; "holds more than its
// 14950 lines: ..."). Read in order, compressed data decompressed, the lock
// waited for as verify_instance() does. Throws zolt::Error as it does, and
// for pairs outside the instance.
ZOLT_API VerifyResult verify_instance_part(const InstanceSource& source, const InstanceId& id, PairSpan pairs,
                                           unsigned jobs = 0,
                                           const std::function<void(const std::string& file)>& on_wait = {});

}  // namespace zolt
