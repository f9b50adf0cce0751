// SPDX-License-Identifier: MIT
#include "generate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include "common/system_error.h"
#include "common/utf8_path.h"
#include "console.h"
#include "files/append_file.h"
#include "files/new_file.h"
#include "files/whole_copies.h"
#include "in_order_commits.h"
#include "jobs.h"
#include "manifest_writer.h"
#include "npy.h"
#include "output.h"
#include "part_option.h"
#include "progress.h"
#include "text/in_order_texts.h"
#include "zolt/compressed_text.h"
#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_part.h"
#include "zolt/instance_rows.h"
#include "zolt/instance_text.h"
#include "zolt/verify_file.h"

namespace zolt::tool {

namespace {

// The threads of a run: those that -j allows, 0 as without -j.
unsigned thread_count(unsigned jobs) { return thread_cap(jobs == 0 ? std::nullopt : std::optional(jobs)); }

// Text made in order for one write at a time keeps two threads busy: while
// one writes its chunk, the other makes the next; a third only waits.
constexpr unsigned kInOrderThreads = 2;

template <class File>
void write_text(File& file, const GenerateOptions& o, const InstanceId& id, PairSpan span,
                Progress& progress) {
  const TextSink sink = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t pairs) {
    file.write(data, size);
    progress.advance(pairs, size);
    return true;
  };
  if (o.compression) {
    stream_compressed_text(id, span, {*o.compression, o.level, thread_count(o.jobs)}, sink);
  } else {
    stream_instance_text(id, span, std::min(thread_count(o.jobs), kInOrderThreads), sink);
  }
}

template <class File>
void write_npy(File& file, const InstanceId& id, unsigned jobs, Weights weights, bool hundredths,
               Progress& progress) {
  const std::string header = npy_header(id.N, hundredths ? "<i2" : "<f8");
  file.write(header.data(), header.size());
  std::vector<char> swapped;
  stream_instance_rows(
      id, std::min(thread_count(jobs), kInOrderThreads),
      [&](const double* rows, int, int count) {
        const std::size_t values = static_cast<std::size_t>(count) * static_cast<std::size_t>(id.N);
        if (hundredths) {
          // Each file value is the double nearest to c / 100, so 100 times it
          // lies within 10^-12 of the whole c, which rounding gives back.
          swapped.resize(2 * values);
          for (std::size_t v = 0; v < values; ++v) {
            const auto c = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(rows[v] * 100)));
            swapped[2 * v] = static_cast<char>(c & 0xFF);
            swapped[2 * v + 1] = static_cast<char>(c >> 8);
          }
          file.write(swapped.data(), 2 * values);
          progress.advance(static_cast<std::uint64_t>(count), 2 * values);
          return;
        }
        const std::size_t bytes = values * sizeof(double);
        // The header says little-endian float64, whatever this host's order.
        if constexpr (std::endian::native == std::endian::little) {
          file.write(reinterpret_cast<const char*>(rows), bytes);
        } else {
          swapped.resize(bytes);
          put_little_endian(rows, values, swapped.data());
          file.write(swapped.data(), bytes);
        }
        progress.advance(static_cast<std::uint64_t>(count), bytes);
      },
      weights);
}

// Writes with `write(file)` and commits; a failure part-way leaves the
// file as it was, and says so when it cannot.
template <class File, class Write>
void write_whole(File& file, Write&& write) {
  try {
    write(file);
  } catch (...) {
    file.abandon();
    throw;
  }
  file.commit();
}

// What a file must hold to be appended to: whole copies of the instance.
ExistingCheck append_check(const GenerateOptions& o, const InstanceId& id) {
  if (o.compression) {
    return o.append_advice.empty() ? whole_compressed_copies_of(id, *o.compression)
                                   : whole_compressed_copies_of(id, *o.compression, o.append_advice);
  }
  return o.append_advice.empty() ? whole_copies_of(id, thread_count(o.jobs))
                                 : whole_copies_of(id, thread_count(o.jobs), o.append_advice);
}

// The pairs of each instance that the run writes.
PairSpan text_span(const GenerateOptions& o) {
  return o.part ? instance_part(o.N, o.part->k, o.part->m) : PairSpan{0, pair_count(o.N)};
}

// Thrown by the check of a file to resume that holds whole copies of its
// instance already: the file is left as it is.
struct AlreadyWhole {};

// The check of a whole file to resume: one that would take another copy
// is whole already.
ExistingCheck resume_check(const GenerateOptions& o, const InstanceId& id) {
  return [check = append_check(o, id)](const ExistingContent& existing) {
    check(existing);
    throw AlreadyWhole{};
  };
}

// The check before an append compares a text file's size and the ends of
// each copy, and leaves the rest to the comparison made while the new copy
// is written; a file to resume takes no new copy, so it is read whole here,
// under its shared lock, before it counts as done. Compressed files are
// read whole by their check already.
bool holds_whole_copies(const GenerateOptions& o, const std::string& target, const InstanceId& id,
                        const WaitNotice& notice) {
  return o.compression || verify_file(target, id, thread_count(o.jobs), notice).ok;
}

std::string advice(const GenerateOptions& o) {
  return o.append_advice.empty()
             ? " ('zolt verify' tells what it holds; 'zolt generate --replace' writes it anew)"
             : o.append_advice;
}

// -v: a line for a batch job's log.
void tell(const GenerateOptions& o, const std::string& line) {
  if (o.verbose) std::fprintf(stderr, "zolt: %s\n", line.c_str());
}

void tell_written(const GenerateOptions& o, const std::string& target, std::uint64_t bytes,
                  std::chrono::steady_clock::time_point started) {
  if (!o.verbose) return;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", took.count());
  tell(o, "wrote " + printable(target) + " (" + std::to_string(bytes) + " bytes, " + seconds + " s)");
}

// A whole file that --resume leaves, judged as a part is, read whole under
// its shared lock before anything opens it to append: the run writes
// nothing to it, so a file it may not write to (a read-only folder, chattr
// +a) is done too. False when there is no regular file, or it does not
// hold whole copies: the append's own check then tells what it holds.
bool file_is_whole(const GenerateOptions& o, const std::string& target, const InstanceId& id,
                   const WaitNotice& notice) {
  std::error_code unknown;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(detail::utf8_path(target), unknown)))
    return false;
  return verify_file(target, id, thread_count(o.jobs), notice).ok;
}

// A part that exists is never written over without --replace: what it
// holds says whether it is done (--resume leaves it) or must be refused.
// False when there is no such part to judge, a regular file.
bool part_is_whole(const GenerateOptions& o, const std::string& target, const InstanceId& id,
                   const WaitNotice& notice) {
  std::error_code unknown;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(detail::utf8_path(target), unknown)))
    return false;
  const VerifyResult v =
      verify_instance_part(InstanceSource::file(target), id, text_span(o), thread_count(o.jobs), notice);
  if (v.ok && o.resume) return true;
  if (v.ok) {
    throw Error(target +
                " already exists and holds its whole part; not replacing it (--resume leaves whole "
                "parts as they are, --replace writes it anew)");
  }
  throw Error(target + " already exists but does not hold its part (" + v.message +
              "); not replacing it (--replace writes it anew)");
}

// A missing output folder is made, parents too, as mkdir -p does.
void make_folder(const std::string& folder) {
  const std::filesystem::path where = detail::utf8_path(folder);
  std::error_code made;
  std::filesystem::create_directories(where, made);
  std::error_code looked;
  const std::filesystem::file_status status = std::filesystem::status(where, looked);
  if (looked || !std::filesystem::exists(status)) {
    const std::error_code& failed = made ? made : looked;
    detail::throw_system_error(made ? "cannot make the output folder" : "cannot use the output folder",
                               folder, failed ? failed.default_error_condition().value() : ENOENT);
  }
  if (!std::filesystem::is_directory(status))
    detail::throw_system_error("cannot use the output folder", folder, ENOTDIR);
}

// A text file of the run: appended to, or new and put in place at commit.
using TextFile = std::variant<AppendFile, NewFile>;

// The name of instance tt's file in the folder.
std::string file_name(const GenerateOptions& o, int tt) {
  std::string name = instance_file_name(o.prefix, {o.type, o.N, o.seed, tt}, o.npy ? ".npy" : ".txt");
  if (o.compression) name += *o.compression == TextCompression::zstd ? ".zst" : ".gz";
  if (o.part) name = part_file_name(name, *o.part);
  return name;
}

// A stretch of the run's instances, written at once: every file its own,
// with its lock, its undo and its commit.
class Batch {
 public:
  Batch(const GenerateOptions& o, std::size_t first, std::size_t count, const WaitNotice& notice,
        RunManifest* manifest)
      : o_(o), first_(first), count_(count), manifest_(manifest) {
    for (std::size_t n = first; n < first + count; ++n) ids_.push_back({o.type, o.N, o.seed, o.instances[n]});
    open_files(notice);
  }

  // Nothing to write: every file of the batch was whole already.
  bool empty() const { return files_.empty(); }

  // Writes every file that could be opened and commits them in instance
  // order: a failure leaves every file of the batch that is not committed
  // as it was, so that the files completed stay a prefix of the run. When
  // a file could not be opened, those before it are written first and its
  // failure is told afterwards. Compressed files take their bytes in
  // order, each from a compressor of its own.
  BatchEnd write(unsigned threads, Progress& progress) {
    // With --manifest, each file's text in order to its digest too.
    detail::InOrderTextSink digest;
    if (manifest_)
      digest = [&](std::size_t t, std::vector<char>& buffer, std::size_t size) {
        digests_[t]->text(buffer, size);
      };
    try {
      if (o_.compression) {
        detail::stream_compressed_texts(
            ids_, std::vector<PairSpan>(ids_.size(), text_span(o_)), {*o_.compression, o_.level, threads},
            [&](std::size_t t, const char* data, std::size_t size, std::uint64_t pairs) {
              std::visit([&](auto& f) { f.write(data, size); }, files_[t]);
              if (manifest_) digests_[t]->file(data, size);
              bytes_[t] += size;
              progress.advance(pairs, size);
            },
            digest, [&](std::size_t t) { commits_->done(t); });
      } else {
        detail::place_instance_texts(
            ids_, std::vector<PairSpan>(ids_.size(), text_span(o_)), threads,
            [&](std::size_t t, std::uint64_t offset, const char* data, std::size_t size,
                std::uint64_t pairs) {
              std::visit([&](auto& f) { f.write_at(data, size, offset); }, files_[t]);
              bytes_[t] += size;
              progress.advance(pairs, size);
            },
            digest, [&](std::size_t t) { commits_->done(t); });
      }
    } catch (...) {
      const std::exception_ptr failure = abandon_the_rest();
      return {done(), failure};
    }
    return {done(), open_failure_};
  }

  // "QORI1_5000.txt ... QORI4_5000.txt (1-4/10)": the files written, by
  // their places in the run, without those left as they were ("(3,5-6/10)").
  std::string label(std::size_t total) const {
    std::string label = names_.front();
    if (names_.size() > 1) {
      label += " ... ";
      label += names_.back();
    }
    label += " (";
    for (std::size_t n = 0; n < positions_.size(); ++n) {
      std::size_t last = n;
      while (last + 1 < positions_.size() && positions_[last + 1] == positions_[last] + 1) ++last;
      if (n > 0) label += ',';
      label += std::to_string(first_ + positions_[n] + 1);
      if (last > n) {
        label += '-';
        label += std::to_string(first_ + positions_[last] + 1);
      }
      n = last;
    }
    label += '/';
    label += std::to_string(total);
    return label + ")";
  }
  std::uint64_t pairs() const { return text_span(o_).count * ids_.size(); }

 private:
  // Opens the files in instance order, as every run does, so that two runs
  // that wait for each other's locks wait in the same order.
  void open_files(const WaitNotice& notice) {
    files_.reserve(ids_.size());
    std::vector<InstanceId> opened;
    for (std::size_t n = 0; n < ids_.size(); ++n) {
      const InstanceId& id = ids_[n];
      const std::string name = file_name(o_, id.tt);
      const std::string target = o_.folder + "/" + name;
      try {
        // A second copy of a part would not make the parts join: a part
        // replaces a file only when asked to, as whole files do.
        if (o_.part && !o_.replace && part_is_whole(o_, target, id, notice)) {
          tell(o_, printable(target) + " holds its whole part already; left as it is");
          if (manifest_) manifest_->add_existing(target, id.tt);
          continue;
        }
        if (o_.resume && !o_.part && file_is_whole(o_, target, id, notice)) {
          tell(o_, printable(target) + " holds whole copies of its instance already; left as it is");
          if (manifest_) manifest_->add_existing(target, id.tt);
          continue;
        }
        auto digest = manifest_ ? std::make_unique<FileDigest>(o_.compression.has_value()) : nullptr;
        if (o_.part || o_.replace) {
          files_.emplace_back(std::in_place_type<NewFile>, target,
                              o_.replace ? NewFile::Existing::replace : NewFile::Existing::refuse, notice);
        } else {
          // Text is appended only to whole copies of its instance.
          ExistingCheck check = o_.resume ? resume_check(o_, id) : append_check(o_, id);
          if (digest) {
            check = [check = std::move(check), d = digest.get()](const ExistingContent& existing) {
              check(existing);
              d->existing(existing);
            };
          }
          files_.emplace_back(std::in_place_type<AppendFile>, target, notice, check);
        }
        digests_.push_back(std::move(digest));
      } catch (const AlreadyWhole&) {
        if (!holds_whole_copies(o_, target, id, notice)) {
          open_failure_ = std::make_exception_ptr(
              Error(target + " holds another instance or foreign data; not appending to it" + advice(o_)));
          open_failed_at_ = n;
          break;
        }
        tell(o_, printable(target) + " holds whole copies of its instance already; left as it is");
        if (manifest_) manifest_->add_existing(target, id.tt);
        continue;
      } catch (...) {
        open_failure_ = std::current_exception();
        open_failed_at_ = n;
        break;
      }
      names_.push_back(name);
      targets_.push_back(target);
      opened.push_back(id);
      positions_.push_back(n);
    }
    if (files_.empty() && open_failure_) std::rethrow_exception(open_failure_);
    ids_ = std::move(opened);
    bytes_ = std::vector<std::atomic<std::uint64_t>>(files_.size());
    commits_.emplace(files_.size(), [this](std::size_t t) {
      std::visit([](auto& f) { f.commit(); }, files_[t]);
      // Listed as soon as it is committed: a run stopped by a signal later on
      // leaves no line of what the file held before.
      if (manifest_) {
        manifest_->add(digests_[t]->record(names_[t], ids_[t], o_.part, text_span(o_)));
        // The file is committed whatever becomes of its line: a manifest
        // that cannot be saved now is saved, or its failure told, at the
        // end of the run.
        try {
          manifest_->save();
        } catch (const std::exception&) {
        }
      }
      tell_written(o_, targets_[t], bytes_[t], started_);
    });
  }

  // How many files of the batch come before its first one not committed,
  // counting those that were whole already.
  std::size_t done() const {
    const std::size_t committed = commits_->committed();
    if (committed < positions_.size()) return positions_[committed];
    return open_failure_ ? open_failed_at_ : count_;
  }

  // Called while the failure is being handled: undoes every file not
  // committed and returns that failure, or the first failure to undo,
  // which tells both.
  std::exception_ptr abandon_the_rest() {
    std::exception_ptr failure = std::current_exception();
    bool undo_failed = false;
    for (std::size_t t = commits_->committed(); t < files_.size(); ++t) {
      try {
        std::visit([](auto& f) { f.abandon(); }, files_[t]);
      } catch (...) {
        if (!undo_failed) failure = std::current_exception();
        undo_failed = true;
      }
    }
    return failure;
  }

  const GenerateOptions& o_;
  std::size_t first_;  // the place in the run of the batch's first file
  std::size_t count_;
  std::vector<InstanceId> ids_;
  std::vector<std::size_t> positions_;  // of each file open, in the batch
  std::vector<std::string> names_;
  std::vector<std::string> targets_;
  std::vector<TextFile> files_;
  std::vector<std::atomic<std::uint64_t>> bytes_;  // written to each file
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::exception_ptr open_failure_;
  std::size_t open_failed_at_ = 0;
  std::optional<InOrderCommits> commits_;
  RunManifest* manifest_;
  std::vector<std::unique_ptr<FileDigest>> digests_;  // by file, with --manifest
};

// libzstd's workers on one stream keep about five CPUs busy: more files at
// once use the others. Three 5000-point files at once with five workers
// each took 3.3 to 4.3 s for the ten of a run where one file at a time with
// fifteen took 4.6 to 6.9 s (tmpfs, a busy machine).
constexpr unsigned kCompressorsPerFile = 5;

// Threads a file keeps busy with --manifest: see write_files().
constexpr unsigned kManifestThreadsPerFile = 3;

// Files, several at once, each written on all threads: plain text as many
// files as there are threads, every chunk at its place; compressed text a
// file for every kCompressorsPerFile threads, each file's bytes in order.
void write_files(const GenerateOptions& o, Progress& progress, const WaitNotice& notice,
                 RunManifest* manifest) {
  const unsigned threads = thread_count(o.jobs);
  const unsigned files_at_once = o.compression ? compressed_files_at_once(threads) : threads;
  // Plain text as many files at once as threads: on 2 CPUs, two files at
  // once took 1.28 to 1.56 s for the ten files of a 5000-point run where one
  // at a time took 1.74 to 2.16 s (tmpfs, a busy machine). On a disk too
  // full for all of a batch, the rest go one at a time, as with -j 1.
  write_in_batches(o.instances.size(), files_at_once, [&](std::size_t first, std::size_t count) {
    const auto files = static_cast<unsigned>(count);
    Batch batch(o, first, files, notice, manifest);
    if (batch.empty()) return BatchEnd{count, nullptr};
    // Started once the files are open and locked: a wait is told on a line
    // of its own.
    progress.start(batch.label(o.instances.size()), batch.pairs());
    // One thread per file, two for a file alone: the kernel takes one file's
    // writes one at a time, so a second thread on a file of many only waits
    // (ten files on 15 CPUs: 0.23 to 0.46 s on 10 threads, 0.34 to 0.64 s on
    // 15), while a file alone gains one that makes the next chunk while the
    // other writes.
    // With --manifest, each chunk's writer also hashes it in its turn, as
    // long again as making and writing it: a file then keeps three threads
    // busy (ten files on 15 CPUs: 0.38 s on one thread a file, 0.27 s on
    // three or four; a file alone: 0.35 s on one, 0.19-0.20 s on two,
    // 0.18 s on three or four). Compressors take every thread there is.
    const unsigned per_file = manifest ? kManifestThreadsPerFile : 1;
    return batch.write(o.compression ? threads : std::min(threads, std::max(files * per_file, 2u)), progress);
  });
}

// One after another, each made in order: the instances on standard output,
// and .npy files.
void write_in_order(const GenerateOptions& o, Progress& progress, const WaitNotice& notice,
                    std::optional<StandardOutput>& out) {
  std::size_t done = 0;
  for (const int tt : o.instances) {
    ++done;
    const InstanceId id{o.type, o.N, o.seed, tt};
    const std::string name = file_name(o, tt);
    const std::string label =
        name + " (" + std::to_string(done) + "/" + std::to_string(o.instances.size()) + ")";
    const PairSpan span = text_span(o);
    const std::uint64_t units = o.npy ? static_cast<std::uint64_t>(o.N) : span.count;
    auto fill = [&](auto& file) {
      // Started once the file is open and locked: a wait is told on a line
      // of its own.
      progress.start(label, units);
      o.npy ? write_npy(file, id, o.jobs, o.weights, o.hundredths, progress)
            : write_text(file, o, id, span, progress);
    };
    if (out) {
      write_whole(*out, fill);
    } else {
      // A .npy file is always written whole: appending would not make a
      // matrix. Like text, it replaces a file only when asked to.
      const auto started = std::chrono::steady_clock::now();
      const std::string target = o.folder + "/" + name;
      NewFile file(target, o.replace ? NewFile::Existing::replace : NewFile::Existing::refuse, notice);
      write_whole(file, fill);
      std::error_code unknown;
      const std::uintmax_t bytes = std::filesystem::file_size(detail::utf8_path(target), unknown);
      tell_written(o, target, unknown ? 0 : bytes, started);
    }
  }
}

}  // namespace

std::string output_file_name(const GenerateOptions& o, int tt) { return file_name(o, tt); }

unsigned compressed_files_at_once(unsigned threads) {
  return std::max(1u, (threads + kCompressorsPerFile - 1) / kCompressorsPerFile);
}

unsigned run_threads(const GenerateOptions& o) { return thread_count(o.jobs); }

PairSpan output_pairs(const GenerateOptions& o) { return text_span(o); }

void generate(const GenerateOptions& o) {
  // Standard output is checked before any work: a terminal is refused.
  std::optional<StandardOutput> out;
  if (o.to_stdout) {
    out.emplace(o.to_terminal);
  } else {
    make_folder(o.folder);
    remove_leftovers(o.folder);
  }

  // Instance text on the terminal leaves no line for the progress.
  Progress progress(!o.quiet && !(o.to_stdout && is_terminal(1)));
  const WaitNotice notice = wait_notice([&progress] { progress.finish(); });
  // Files of text, plain or compressed, are written several at once;
  // standard output and .npy files one after another.
  if (!out && !o.npy) {
    std::optional<RunManifest> manifest;
    if (o.manifest) {
      manifest.emplace(o, notice);
      manifest->check_writable();
    }
    try {
      write_files(o, progress, notice, manifest ? &*manifest : nullptr);
    } catch (...) {
      // The files committed before the failure are listed; the failure of
      // the run is the one told.
      try {
        if (manifest) manifest->save();
      } catch (...) {
      }
      throw;
    }
    if (manifest) {
      try {
        manifest->save();
      } catch (const SystemError& e) {
        // The run's files are committed: said, so that a second run is not
        // taken for the way to list them (it would append a copy). A
        // manifest of another form is refused by that run too.
        throw SystemError(
            std::string(e.what()) +
                "; the files written are whole but not listed: a run with --resume --manifest lists them",
            e.code());
      }
    }
  } else {
    write_in_order(o, progress, notice, out);
  }
  progress.finish();
}

}  // namespace zolt::tool
