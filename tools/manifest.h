// SPDX-License-Identifier: MIT
// zolt manifest: what the files of a set hold, told without the files: the
// SHA-256 of every file and of its text, made as zolt generate makes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generate.h"
#include "verify.h"
#include "zolt/instance_id.h"
#include "zolt/instance_part.h"

namespace zolt::tool {

struct ManifestRecord {
  std::string file;  // its name, as zolt generate writes it
  InstanceId id;
  std::optional<Part> part;
  PairSpan lines;  // of the instance: lines.first + 1 to lines.first + lines.count
  std::uint64_t bytes = 0;
  std::string sha256;
  // The text of one copy before compression: a plain file of one copy is
  // its text, one that was appended to holds it several times.
  std::uint64_t text_bytes = 0;
  std::string text_sha256;
};

// The record of every file that zolt generate would write with `options`
// (type, N, seed, instances, prefix, compression and level, part, jobs),
// its bytes made in order and hashed as they come, the file itself never
// written nor read. Throws zolt::Error as generate does.
std::vector<ManifestRecord> describe_set(const GenerateOptions& options);

// One line per file as sha256sum prints it and `sha256sum -c` reads it:
// the hex digest, two blanks, the name.
std::string sha256sum_lines(const std::vector<ManifestRecord>& records);

// The line of one file as GNU sha256sum writes it, without its line end:
// "<digest>  <name>", or, for a name that holds a backslash, a line end or
// a carriage return, a backslash first and those written \\, \n and \r,
// which sha256sum -c reads back.
std::string sha256sum_line(const std::string& digest, const std::string& name);

// The digest and the name of such a line ("<digest> *<name>" too, as
// sha256sum -b writes it, and a CR before the line end dropped, as
// sha256sum -c drops it); nullopt for a line of another form.
struct SumLine {
  std::string digest;
  std::string name;
};
std::optional<SumLine> parse_sha256sum_line(std::string_view line);

// A JSON array of one object per file: file, type, points, seed, instance,
// part (k, m, first_line, last_line; null for a whole file), compression
// (null, "zstd" or "gzip") and level, bytes, sha256, text_bytes,
// text_sha256 and the version of ZOLT that made it.
std::string manifest_json(const std::vector<ManifestRecord>& records, const GenerateOptions& options);

// The JSON object of one record, on one line, as manifest_json() has it.
std::string manifest_json_record(const ManifestRecord& record, const GenerateOptions& options);

// The SHA-256 of the file at `path`, read once in order. Throws zolt::Error
// "cannot read X: reason".
std::string file_sha256(const std::string& path);

// The verdicts on the set that the manifest at `path` (sha256sum lines, as
// zolt manifest prints them) lists, in the manifest's folder: a line per
// file listed ("X: ok"; "X: missing"; "X: holds what the manifest lists for
// Y"; "X: differs from the manifest: line 5: expected ..."; "X: differs
// from the manifest, though it holds what its name tells (1 copy)"), then a line
// per file of the folder named as an instance or a part that the manifest
// does not list ("X: not in the manifest") and per name listed twice.
// `ok` when every file is as listed and nothing is extra. Throws
// zolt::Error when the manifest cannot be read or has a line of another
// form.
struct SetVerdict {
  bool ok = true;
  std::vector<std::string> lines;
};
SetVerdict check_set(const std::string& path, unsigned jobs);

}  // namespace zolt::tool
