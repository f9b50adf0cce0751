// SPDX-License-Identifier: MIT
// zolt generate --manifest: the records of the files a run commits, their
// digests made from the bytes as they are written, and the folder's
// manifest (SHA256SUMS, SHA256SUMS.json) brought up to date with them.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/wait_notice.h"
#include "files/append_file.h"
#include "generate.h"
#include "hash_thread.h"
#include "manifest.h"
#include "sha256.h"

namespace zolt::tool {

// The manifests' names in the output folder: sha256sum -c SHA256SUMS checks
// the set, as Debian's and most releases' checksum files do.
inline constexpr const char* kManifestName = "SHA256SUMS";
inline constexpr const char* kManifestJsonName = "SHA256SUMS.json";

// The digests of one file while it is written, each given its bytes in
// file order, one call at a time.
class FileDigest {
 public:
  explicit FileDigest(bool compressed) : compressed_(compressed) {
    if (compressed) text_thread_.emplace([this](const char* data, std::size_t size) { take(data, size); });
  }

  // What the file held before this run appends to it, read in order (while
  // the append's lock is held) before its first new bytes are hashed: the
  // file's digest covers every copy.
  void existing(const ExistingContent& content);
  // The text of this run's copy, before compression: the front `size`
  // bytes of `buffer`, a chunk buffer. Plain text is hashed on the caller's
  // thread, a writer's in its turn, while the chunk is in its cache (ten
  // 5000-point files on 15 CPUs: 0.27 s, where a thread of its own for each
  // file, given a copy of every chunk, took 0.36 s). A compressor's text
  // goes to a thread of its own, its buffer swapped for a spare one, since
  // a digest in the turn would hold up the compressor that the turn feeds.
  void text(std::vector<char>& buffer, std::size_t size) {
    if (text_thread_) {
      text_thread_->give(buffer, size);
    } else {
      take(buffer.data(), size);
    }
  }
  // A compressed file's bytes (plain text's are its text).
  void file(const char* data, std::size_t size);

  // Once every byte is given. Throws zolt::Error when the copies there
  // before could not be read.
  ManifestRecord record(std::string name, const InstanceId& id, const std::optional<Part>& part,
                        PairSpan lines);

 private:
  void take(const char* data, std::size_t size);
  void hash_prefix();

  bool compressed_;
  Sha256 text_;
  std::uint64_t text_bytes_ = 0;
  std::optional<Sha256> file_;  // when the file holds more than the text
  std::string prefix_path_;     // the copies there before, not hashed yet
  std::uint64_t prefix_bytes_ = 0;
  std::string prefix_failure_;
  std::uint64_t bytes_ = 0;
  std::optional<HashThread> text_thread_;  // last: it stops before the digests go
};

class RunManifest {
 public:
  RunManifest(const GenerateOptions& options, WaitNotice notice) : o_(options), notice_(std::move(notice)) {}

  // A file committed; from any thread.
  void add(ManifestRecord record);
  // A file left as it was, whole already: its bytes read once for the
  // file's digest, its text made for the text's.
  void add_existing(const std::string& path, int tt);

  // Puts the records not saved yet into the folder's manifests: the lines of
  // other files kept, those of these files replaced or added, under the
  // lock of SHA256SUMS, each manifest written whole beside the old one and
  // renamed over it, so that runs writing into one folder at once all keep
  // their lines. A record saved once is not written again: another run may
  // have changed its file and its line since. Nothing when there is none.
  // Throws zolt::Error when a manifest cannot be read or written, or holds
  // lines of another form; its records are then saved by the next call.
  void save();

  // Refuses, before any file is written, manifests that could not be
  // written: a folder or a symbolic link in their place, a folder that
  // takes no new file.
  void check_writable();

 private:
  void write_manifests(const std::string& sums_path, const std::string& json_path);

  const GenerateOptions& o_;
  WaitNotice notice_;
  std::mutex mutex_;
  std::vector<ManifestRecord> unsaved_;
};

}  // namespace zolt::tool
