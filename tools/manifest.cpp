// SPDX-License-Identifier: MIT
#include "manifest.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "common/system_error.h"
#include "common/utf8_path.h"
#include "json.h"
#include "manifest_writer.h"
#include "part_option.h"
#include "sha256.h"
#include "text/in_order_texts.h"
#include "verify.h"
#include "zolt/compressed_text.h"
#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/instance_text.h"
#include "zolt/version.h"
#include "zolt/weight.h"

namespace zolt::tool {

// Makes the manifest records without writing a file: the texts are generated again and fed
// straight into one FileDigest each. The work goes in groups, and within a group ids, spans and
// digests share the same index. Records come back in the order of o.instances.
std::vector<ManifestRecord> describe_set(const GenerateOptions& o) {
  const PairSpan span = output_pairs(o);
  const unsigned threads = run_threads(o);
  // As generate makes them, but many texts at once where it writes few: no
  // file takes the bytes, so nothing waits for a write.
  const std::size_t at_once = o.compression ? compressed_files_at_once(threads) : o.instances.size();
  std::vector<ManifestRecord> records;
  // The last group may be shorter: 10 instances with at_once 4 run as 4, 4 and 2. An empty list
  // never enters the loop, though at_once can then be 0.
  for (std::size_t first = 0; first < o.instances.size(); first += at_once) {
    const std::size_t count = std::min(at_once, o.instances.size() - first);
    std::vector<InstanceId> ids;
    std::vector<std::unique_ptr<FileDigest>> digests;
    for (std::size_t n = first; n < first + count; ++n) {
      ids.push_back({o.type, o.N, o.seed, o.instances[n]});
      digests.push_back(std::make_unique<FileDigest>(o.compression.has_value()));
    }
    const std::vector<PairSpan> spans(ids.size(), span);
    // The index t counts within the group, not within o.instances: with at_once 4, o.instances[5]
    // is t = 1 of the second group.
    const auto text = [&](std::size_t t, std::vector<char>& buffer, std::size_t size) {
      digests[t]->text(buffer, size);
    };
    const auto none = [](std::size_t) {};
    if (o.compression) {
      // Here a digest is fed twice, with the compressed bytes through file() and with the plain
      // text through text(). In the other branch only text() is called, which is why FileDigest is
      // told at construction whether there is compression.
      detail::stream_compressed_texts(
          ids, spans, {*o.compression, o.level, threads},
          [&](std::size_t t, const char* data, std::size_t size, std::uint64_t) {
            digests[t]->file(data, size);
          },
          text, none);
    } else {
      detail::place_instance_texts(
          ids, spans, threads, [](std::size_t, std::uint64_t, const char*, std::size_t, std::uint64_t) {},
          text, none);
    }
    for (std::size_t t = 0; t < ids.size(); ++t)
      records.push_back(digests[t]->record(output_file_name(o, ids[t].tt), ids[t], o.part, span));
  }
  return records;
}

std::string sha256sum_lines(const std::vector<ManifestRecord>& records) {
  std::string text;
  for (const ManifestRecord& r : records) text += sha256sum_line(r.sha256, r.file) + "\n";
  return text;
}

// A name holding a backslash, LF or CR is escaped and the whole line gets a leading backslash, so
// one record stays on one line. The name a\b gives \<digest>  a\\b. parse_sha256sum_line undoes
// this.
std::string sha256sum_line(const std::string& digest, const std::string& name) {
  if (name.find_first_of("\\\n\r") == std::string::npos) return digest + "  " + name;
  std::string line = "\\" + digest + "  ";
  for (const char c : name) {
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line;
}

std::optional<SumLine> parse_sha256sum_line(std::string_view line) {
  // A manifest saved with CR LF line ends, as sha256sum -c takes it: a name's
  // own CR is written \r.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The mark must come off before the digest is measured, or all offsets would be one too far.
  // Without the mark, backslashes in the name are taken literally.
  const bool escaped = !line.empty() && line.front() == '\\';
  if (escaped) line.remove_prefix(1);
  constexpr std::size_t kDigits = 64;
  // The shortest line taken has 67 characters: 64 lowercase hex digits, two separators and one
  // character of name. Testing the length first keeps the substr calls below within the line.
  if (line.size() <= kDigits + 2 ||
      line.substr(0, kDigits).find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return std::nullopt;
  const std::string_view mark = line.substr(kDigits, 2);
  if (mark != "  " && mark != " *") return std::nullopt;
  SumLine sum{std::string(line.substr(0, kDigits)), {}};
  const std::string_view name = line.substr(kDigits + 2);
  if (!escaped) {
    sum.name = name;
    return sum;
  }
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (name[at] != '\\') {
      sum.name += name[at];
      continue;
    }
    // A backslash at the very end escapes nothing, so the line is refused, as is an unknown escape
    // such as \t.
    if (++at == name.size()) return std::nullopt;
    switch (name[at]) {
      case '\\':
        sum.name += '\\';
        break;
      case 'n':
        sum.name += '\n';
        break;
      case 'r':
        sum.name += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return sum;
}

std::string manifest_json_record(const ManifestRecord& r, const GenerateOptions& o) {
  const std::string compression =
      !o.compression ? "null" : (*o.compression == TextCompression::zstd ? "\"zstd\"" : "\"gzip\"");
  // Level 0 means the default and is recorded as the concrete number, 3 for zstd or 6 for gzip.
  // Without compression the 0 here is not written; the record says null.
  const int level =
      !o.compression ? 0 : (o.level != 0 ? o.level : (*o.compression == TextCompression::zstd ? 3 : 6));
  std::string json = "{\"file\": " + json_string(r.file) + ", \"type\": \"" +
                     std::string(type_name(r.id.type)) + "\", \"points\": " + std::to_string(r.id.N) +
                     ", \"seed\": " + std::to_string(r.id.seed.value()) +
                     ", \"instance\": " + std::to_string(r.id.tt) + ", \"part\": ";
  if (r.part) {
    // lines.first counts from 0, while the record counts from 1 with both ends included: first 100
    // and count 50 give first_line 101 and last_line 150.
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
  return json;
}

std::string manifest_json(const std::vector<ManifestRecord>& records, const GenerateOptions& o) {
  std::string json = "[";
  for (const ManifestRecord& r : records) {
    // The text starts as the single character "[", so a size above 1 means a record is already
    // there and needs a comma after it.
    if (json.size() > 1) json += ",";
    json += "\n  " + manifest_json_record(r, o);
  }
  return json + (records.empty() ? "]\n" : "\n]\n");
}

// The SHA-256 of the file's bytes, read once in order.
std::string file_sha256(const std::string& path) {
  std::ifstream in(detail::utf8_path(path), std::ios::binary);
  if (!in) detail::throw_system_error("cannot read", path, errno);
  Sha256 hash;
  std::vector<char> buffer(1 << 20);
  // The final read usually comes up short and sets the fail bit, but gcount still tells how many
  // bytes arrived, so the tail is hashed before the loop ends.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    hash.update(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end also sets the fail bit, so only bad() tells a read error from a normal
  // finish.
  if (in.bad()) detail::throw_system_error("cannot read", path, errno);
  return hash.hex();
}

namespace {

// Whether `name` is named as an instance's file or a part of one.
bool instance_like(const std::string& name) {
  const auto part = parse_part_file_name(name);
  const std::string whole = part ? std::string(part->whole) : name;
  return parse_instance_file_name(instance_file_base_name(whole)).has_value();
}

struct Listed {
  std::string digest;
  std::string name;
};

// Reads the whole manifest before anything is checked; the first malformed line throws. Blank
// lines are skipped but still counted, so the number in the message matches the file.
std::vector<Listed> read_manifest(const std::string& path) {
  std::ifstream in(detail::utf8_path(path));
  if (!in) detail::throw_system_error("cannot read", path, errno);
  std::vector<Listed> listed;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty()) continue;
    const std::optional<SumLine> sum = parse_sha256sum_line(line);
    if (!sum || sum->name.find('/') != std::string::npos) {
      throw Error(path + ": line " + std::to_string(number) +
                  " is not '<sha256>  <file>' with a file of the manifest's folder");
    }
    listed.push_back({sum->digest, sum->name});
  }
  return listed;
}

}  // namespace

// Compares both ways: each listed name against the folder, then the folder's instance files
// against the list. A mismatch becomes a line in the verdict, while an unreadable manifest or
// listed file throws.
SetVerdict check_set(const std::string& path, unsigned jobs) {
  namespace fs = std::filesystem;
  const std::vector<Listed> listed = read_manifest(path);
  const fs::path parent = detail::utf8_path(path).parent_path();
  // A manifest given by bare name has an empty parent path, which cannot be iterated as a folder.
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  std::map<std::string, std::string> name_of_digest;
  std::map<std::string, int> times;
  for (const Listed& l : listed) {
    // emplace keeps the first name listed for a digest, so that is the one named when another file
    // holds those bytes.
    name_of_digest.emplace(l.digest, l.name);
    ++times[l.name];
  }
  SetVerdict v;
  const auto fault = [&](const std::string& line) {
    v.ok = false;
    v.lines.push_back(line);
  };
  std::set<std::string> seen;
  for (const Listed& l : listed) {
    // For a repeated name only the first listing's digest is compared; the repetition itself is
    // reported after this loop.
    if (!seen.insert(l.name).second) continue;
    const std::string file = detail::utf8_name(folder / detail::utf8_path(l.name));
    std::error_code gone;
    // symlink_status does not follow links, so a dangling link is not called missing; it goes on
    // to file_sha256, which throws when it cannot open it.
    if (!fs::exists(fs::symlink_status(detail::utf8_path(file), gone))) {
      fault(l.name + ": missing");
      continue;
    }
    const std::string digest = file_sha256(file);
    if (digest == l.digest) {
      v.lines.push_back(l.name + ": ok");
      continue;
    }
    // Catches mixed-up files: if a and b were swapped, each is reported as holding what is listed
    // for the other.
    if (const auto other = name_of_digest.find(digest); other != name_of_digest.end()) {
      fault(l.name + ": holds what the manifest lists for " + other->second);
      continue;
    }
    std::string why;
    try {
      // The fault is already certain here; checking the content against what the name tells only
      // adds a reason to the message.
      const Expected e = expected_of(l.name, {});
      const VerifyResult found = verify_expected(InstanceSource::file(file), e, jobs, {});
      if (!found.ok) {
        why = ": " + found.message;
      } else {
        // "ok (1 copy)" would read as a pass: the manifest's line is what is
        // wrong.
        why = ", though it holds what its name tells";
        // Drops the "ok" and keeps the rest, so "ok (1 copy)" adds " (1 copy)".
        if (found.message.rfind("ok ", 0) == 0) why += found.message.substr(2);
      }
    } catch (const Error&) {
      // A name that tells no instance: the digest alone says it differs.
    }
    fault(l.name + ": differs from the manifest" + why);
  }
  for (const auto& [name, count] : times) {
    if (count > 1) fault(name + ": listed " + std::to_string(count) + " times in the manifest");
  }
  std::vector<std::string> extra;
  std::error_code unreadable;
  for (const auto& entry : fs::directory_iterator(folder, unreadable)) {
    const std::string name = detail::utf8_name(entry.path().filename());
    // Unlisted files count only if their name parses as an instance or a part of one, so unrelated
    // files in the folder are not reported.
    if (times.count(name) == 0 && instance_like(name) && entry.is_regular_file(unreadable))
      extra.push_back(name);
  }
  // Directory order is unspecified; sorting makes the report the same on each run.
  std::sort(extra.begin(), extra.end());
  for (const std::string& name : extra) fault(name + ": not in the manifest");
  return v;
}

}  // namespace zolt::tool
