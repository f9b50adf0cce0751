// SPDX-License-Identifier: MIT
#include "manifest_writer.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/file_lock.h"
#include "common/file_system.h"
#include "common/system_error.h"
#include "common/utf8_path.h"
#include "files/file_calls.h"
#include "files/new_file.h"
#include "json.h"
#include "zolt/error.h"

namespace zolt::tool {

void FileDigest::existing(const ExistingContent& content) {
  // Read later, by the thread that hashes the file's first new bytes: the
  // copies of several files are then read side by side, not one after
  // another while each is opened. Those bytes stay as they are: the append
  // writes after them, under its lock.
  file_.emplace();
  prefix_path_ = content.path();
  prefix_bytes_ = content.size();
  bytes_ = content.size();
}

void FileDigest::hash_prefix() {
  if (prefix_path_.empty()) return;
  const std::string path = std::exchange(prefix_path_, std::string());
  std::ifstream in(detail::utf8_path(path), std::ios::binary);
  std::vector<char> buffer(1 << 20);
  std::uint64_t read = 0;
  while (in && read < prefix_bytes_) {
    in.read(buffer.data(),
            static_cast<std::streamsize>(std::min<std::uint64_t>(buffer.size(), prefix_bytes_ - read)));
    file_->update(buffer.data(), static_cast<std::size_t>(in.gcount()));
    read += static_cast<std::uint64_t>(in.gcount());
  }
  if (read != prefix_bytes_) prefix_failure_ = "cannot read " + path + " for its manifest line";
}

void FileDigest::take(const char* data, std::size_t size) {
  text_.update(data, size);
  text_bytes_ += size;
  if (file_ && !compressed_) {
    hash_prefix();
    file_->update(data, size);
    bytes_ += size;
  }
}

void FileDigest::file(const char* data, std::size_t size) {
  if (!file_) file_.emplace();
  hash_prefix();
  file_->update(data, size);
  bytes_ += size;
}

ManifestRecord FileDigest::record(std::string name, const InstanceId& id, const std::optional<Part>& part,
                                  PairSpan lines) {
  if (text_thread_) text_thread_->finish();
  if (file_) hash_prefix();
  if (!prefix_failure_.empty()) throw Error(prefix_failure_);
  ManifestRecord r{std::move(name), id, part, lines, 0, "", text_bytes_, text_.hex()};
  r.bytes = file_ ? bytes_ : text_bytes_;
  r.sha256 = file_ ? file_->hex() : r.text_sha256;
  return r;
}

void RunManifest::add(ManifestRecord record) {
  const std::lock_guard lock(mutex_);
  unsaved_.push_back(std::move(record));
}

void RunManifest::add_existing(const std::string& path, int tt) {
  GenerateOptions plain = o_;
  plain.compression.reset();
  plain.instances = {tt};
  ManifestRecord r = describe_set(plain).front();
  r.file = output_file_name(o_, tt);
  r.sha256 = file_sha256(path);
  std::error_code unknown;
  r.bytes = std::filesystem::file_size(detail::utf8_path(path), unknown);
  add(std::move(r));
}

namespace {

std::string read_whole(const std::string& path) {
  std::ifstream in(detail::utf8_path(path), std::ios::binary);
  if (!in) detail::throw_system_error("cannot read", path, errno);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) detail::throw_system_error("cannot read", path, errno);
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

[[noreturn]] void refuse(const std::string& path, std::size_t line, const std::string& form) {
  throw Error(path + ": line " + std::to_string(line + 1) + " is not " + form + "; not changing it");
}

// `old`'s lines, those of files listed in `added` (name, line) replaced in
// place, and the rest of `added` after them in its order. `name_of` tells
// a line's file, or throws for a line of another form.
template <class NameOf>
std::vector<std::string> merged(const std::vector<std::string>& old,
                                const std::vector<std::pair<std::string, std::string>>& added,
                                NameOf name_of) {
  std::vector<std::string> lines;
  std::vector<bool> placed(added.size(), false);
  // By name, so that a folder of many files is merged in one pass.
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t a = 0; a < added.size(); ++a) index.emplace(added[a].first, a);
  for (std::size_t n = 0; n < old.size(); ++n) {
    const std::string& line = old[n];
    const std::string name = name_of(n, line);
    const auto it = index.find(name);
    if (it == index.end()) {
      lines.push_back(line);
    } else if (!placed[it->second]) {
      placed[it->second] = true;
      lines.push_back(added[it->second].second);
    }
  }
  for (std::size_t a = 0; a < added.size(); ++a) {
    if (!placed[a]) lines.push_back(added[a].second);
  }
  return lines;
}

std::string merged_sums(const std::string& path, const std::string& old,
                        const std::vector<ManifestRecord>& records) {
  std::vector<std::pair<std::string, std::string>> added;
  added.reserve(records.size());
  for (const ManifestRecord& r : records) added.emplace_back(r.file, sha256sum_line(r.sha256, r.file));
  std::vector<std::string> lines = lines_of(old);
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  std::string sums;
  for (const std::string& line : merged(lines, added, [&](std::size_t n, const std::string&l) {
         const std::optional<SumLine> sum = parse_sha256sum_line(l);
         if (!sum) refuse(path, n, "'<sha256>  <file>'");
         return sum->name;
       })) {
    sums += line + "\n";
  }
  return sums;
}

// The JSON array of `old`, one record a line as manifest_json() writes it,
// merged with `records` as merged() does.
std::string merged_json(const std::string& path, const std::string& old,
                        const std::vector<ManifestRecord>& records, const GenerateOptions& o) {
  std::vector<std::pair<std::string, std::string>> added;
  added.reserve(records.size());
  for (const ManifestRecord& r : records) added.emplace_back(r.file, "  " + manifest_json_record(r, o));
  std::vector<std::string> lines;
  for (std::string line : lines_of(old)) {
    if (line == "[" || line == "]" || line == "[]") continue;
    if (!line.empty() && line.back() == ',') line.pop_back();
    lines.push_back(line);
  }
  const std::vector<std::string> records_json =
      merged(lines, added, [&](std::size_t n, const std::string& l) {
        // The name is the record's first member: "  {"file": "<escaped>", ...".
        constexpr std::string_view kStart = "  {\"file\": ";
        const std::size_t end = l.find("\", \"type\": ");
        if (l.rfind(kStart, 0) != 0 || l.back() != '}' || end == std::string::npos)
          refuse(path, n, "a record of zolt's manifest");
        std::string quoted = l.substr(kStart.size(), end + 1 - kStart.size());
        for (const auto& a : added) {
          if (json_string(a.first) == quoted) return a.first;
        }
        // Another file's, told apart from every name: none holds a NUL.
        quoted.insert(quoted.begin(), '\0');
        return quoted;
      });
  std::string json = "[";
  for (std::size_t r = 0; r < records_json.size(); ++r) json += (r == 0 ? "\n" : ",\n") + records_json[r];
  return json + (records_json.empty() ? "]\n" : "\n]\n");
}

// A missing manifest is made empty first, so that every run that updates it
// finds one to lock: two runs that both found none would each write theirs.
// True when it made the file.
bool make_if_missing(const std::string& path) {
  namespace fs = detail::fs;
  const int fd = fs::open_file(path, fs::kWriteOnly | fs::kCreateNew);
  if (fd >= 0) {
    fs::close_file(fd);
    return true;
  }
  if (errno != EEXIST) detail::throw_system_error("cannot create", path, errno);
  return false;
}

// The turns of the runs that update one folder's manifests, where the lock
// of SHA256SUMS cannot give them (Windows): there a run that waits for it
// holds the file open, and an open file is not replaced, only moved aside,
// which leaves the name free for a moment in which a third run would find
// no manifest. A file that is never replaced, ".SHA256SUMS.lock", is locked
// instead, before SHA256SUMS is made or opened; it stays, empty.
class ManifestTurn {
 public:
  ManifestTurn(const std::string& folder, const WaitNotice& notice) {
    if (detail::fs::replaces_open_files()) return;
    const std::string path = folder + "/." + kManifestName + ".lock";
    namespace fs = detail::fs;
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
      fd_ = fs::open_file(path, fs::kReadWrite | fs::kCreateNew);
      if (fd_ < 0 && errno == EEXIST) fd_ = fs::open_file(path, fs::kReadWrite);
      if (fd_ < 0 && (errno != ENOENT || attempt == 100))
        detail::throw_system_error("cannot open", path, errno);
    }
    try {
      detail::take_lock(fd_, fs::LockKind::exclusive, path, notice);
    } catch (...) {
      fs::close_file(fd_);
      throw;
    }
  }
  ~ManifestTurn() {
    if (fd_ >= 0) detail::fs::close_file(fd_);
  }
  ManifestTurn(const ManifestTurn&) = delete;
  ManifestTurn& operator=(const ManifestTurn&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

void RunManifest::save() {
  const std::lock_guard lock(mutex_);
  if (unsaved_.empty()) return;
  const std::string sums_path = o_.folder + "/" + kManifestName;
  const std::string json_path = o_.folder + "/" + kManifestJsonName;
  const ManifestTurn turn(o_.folder, notice_);
  const bool made = make_if_missing(sums_path);
  try {
    write_manifests(sums_path, json_path);
    unsaved_.clear();
  } catch (...) {
    // An empty SHA256SUMS is no manifest: sha256sum -c refuses it.
    if (made) {
      std::error_code ignored;
      if (std::filesystem::file_size(detail::utf8_path(sums_path), ignored) == 0)
        detail::fs::remove_name(sums_path);
    }
    throw;
  }
}

void RunManifest::check_writable() {
  for (const char* name : {kManifestName, kManifestJsonName}) {
    NewFile probe(o_.folder + "/" + name, NewFile::Existing::replace, notice_);
    probe.abandon();
  }
}

void RunManifest::write_manifests(const std::string& sums_path, const std::string& json_path) {
  // SHA256SUMS's lock, held until its commit, covers the JSON too: every run
  // takes it first.
  NewFile sums(sums_path, NewFile::Existing::replace, notice_);
  NewFile json(json_path, NewFile::Existing::replace, notice_);
  std::error_code none;
  const std::string old_json =
      std::filesystem::exists(detail::utf8_path(json_path), none) ? read_whole(json_path) : "";
  const std::string new_sums = merged_sums(sums_path, read_whole(sums_path), unsaved_);
  const std::string new_json = merged_json(json_path, old_json, unsaved_, o_);
  json.write(new_json.data(), new_json.size());
  sums.write(new_sums.data(), new_sums.size());
  json.commit();
  sums.commit();
}

}  // namespace zolt::tool
