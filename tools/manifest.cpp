// SPDX-License-Identifier: MIT
#include "manifest.h"

#include "json.h"
#include "sha256.h"
#include "zolt/compressed_text.h"
#include "zolt/instance_text.h"
#include "zolt/version.h"
#include "zolt/weight.h"

namespace zolt::tool {

namespace {

// The text of the lines `span`, in order, into `hash`; its size.
std::uint64_t hash_text(const InstanceId& id, PairSpan span, unsigned threads, Sha256& hash) {
  std::uint64_t bytes = 0;
  stream_instance_text(id, span, threads,
                       [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
                         hash.update(data, size);
                         bytes += size;
                         return true;
                       });
  return bytes;
}

}  // namespace

std::vector<ManifestRecord> describe_set(const GenerateOptions& o) {
  std::vector<ManifestRecord> records;
  const PairSpan span = output_pairs(o);
  for (const int tt : o.instances) {
    ManifestRecord r{output_file_name(o, tt), {o.type, o.N, o.seed, tt}, o.part, span, 0, "", 0, ""};
    Sha256 text;
    r.text_bytes = hash_text(r.id, span, o.jobs, text);
    r.text_sha256 = text.hex();
    if (o.compression) {
      // The same bytes as the file on any number of threads.
      Sha256 file;
      stream_compressed_text(r.id, span, {*o.compression, o.level, o.jobs},
                             [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
                               file.update(data, size);
                               r.bytes += size;
                               return true;
                             });
      r.sha256 = file.hex();
    } else {
      r.bytes = r.text_bytes;
      r.sha256 = r.text_sha256;
    }
    records.push_back(std::move(r));
  }
  return records;
}

std::string sha256sum_lines(const std::vector<ManifestRecord>& records) {
  std::string text;
  for (const ManifestRecord& r : records) text += r.sha256 + "  " + r.file + "\n";
  return text;
}

std::string manifest_json(const std::vector<ManifestRecord>& records, const GenerateOptions& o) {
  const std::string compression =
      !o.compression ? "null" : (*o.compression == TextCompression::zstd ? "\"zstd\"" : "\"gzip\"");
  const int level =
      !o.compression ? 0 : (o.level != 0 ? o.level : (*o.compression == TextCompression::zstd ? 3 : 6));
  std::string json = "[";
  for (const ManifestRecord& r : records) {
    if (json.size() > 1) json += ",";
    json += "\n  {\"file\": " + json_string(r.file) + ", \"type\": \"" + std::string(type_name(r.id.type)) +
            "\", \"points\": " + std::to_string(r.id.N) + ", \"seed\": " + std::to_string(r.id.seed.value()) +
            ", \"instance\": " + std::to_string(r.id.tt) + ", \"part\": ";
    if (r.part) {
      json += "{\"k\": " + std::to_string(r.part->k) + ", \"m\": " + std::to_string(r.part->m) +
              ", \"first_line\": " + std::to_string(r.lines.first + 1) +
              ", \"last_line\": " + std::to_string(r.lines.first + r.lines.count) + "}";
    } else {
      json += "null";
    }
    json += ", \"lines\": " + std::to_string(r.lines.count) + ", \"compression\": " + compression +
            ", \"level\": " + (o.compression ? std::to_string(level) : "null") +
            ", \"bytes\": " + std::to_string(r.bytes) + ", \"sha256\": \"" + r.sha256 +
            "\", \"text_bytes\": " + std::to_string(r.text_bytes) + ", \"text_sha256\": \"" + r.text_sha256 +
            "\", \"zolt\": \"" ZOLT_VERSION_STRING "\"}";
  }
  return json + (records.empty() ? "]\n" : "\n]\n");
}

}  // namespace zolt::tool
