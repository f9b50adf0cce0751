// SPDX-License-Identifier: MIT
#include "generate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "npy.h"
#include "output.h"
#include "part_option.h"
#include "progress.h"
#include "zolt/append_file.h"
#include "zolt/compressed_text.h"
#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_part.h"
#include "zolt/instance_rows.h"
#include "zolt/instance_text.h"
#include "zolt/new_file.h"
#include "zolt/whole_copies.h"

namespace zolt::tool {

namespace {

template <class File>
void write_text(File& file, const GenerateOptions& o, const InstanceId& id, PairSpan span,
                Progress& progress) {
  const TextSink sink = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t pairs) {
    file.write(data, size);
    progress.advance(pairs, size);
    return true;
  };
  if (o.compression) {
    stream_compressed_text(id, span, {*o.compression, o.level, o.jobs}, sink);
  } else {
    stream_instance_text(id, span, o.jobs, sink);
  }
}

template <class File>
void write_npy(File& file, const InstanceId& id, unsigned jobs, Progress& progress) {
  const std::string header = npy_header(id.N);
  file.write(header.data(), header.size());
  stream_instance_rows(id, jobs, [&](const double* rows, int, int count) {
    // The data is little-endian float64; this host's doubles are.
    const std::size_t bytes =
        static_cast<std::size_t>(count) * static_cast<std::size_t>(id.N) * sizeof(double);
    file.write(reinterpret_cast<const char*>(rows), bytes);
    progress.advance(static_cast<std::uint64_t>(count), bytes);
  });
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

// Which file a run waits for, when someone is there to read it.
WaitNotice wait_notice(Progress& progress) {
  if (isatty(STDERR_FILENO) == 0) return {};
  return [&progress](const std::string& file) {
    progress.finish();
    std::fprintf(stderr, "zolt: waiting for %s, which another run is writing\n", file.c_str());
  };
}

// A missing output folder is made, parents too, as mkdir -p does.
void make_folder(const std::string& folder) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    throw_system_error(made ? "cannot make the output folder" : "cannot use the output folder", folder,
                       made ? made.value() : errno);
  }
  if (!S_ISDIR(st.st_mode)) throw_system_error("cannot use the output folder", folder, ENOTDIR);
}

}  // namespace

void generate(const GenerateOptions& o) {
  static_assert(std::endian::native == std::endian::little, ".npy data is written as the host's doubles");
  // Standard output is checked before any work: a terminal is refused.
  std::optional<StandardOutput> out;
  if (o.to_stdout) {
    out.emplace(o.to_terminal);
  } else {
    make_folder(o.folder);
    remove_leftovers(o.folder);
  }

  // Instance text on the terminal leaves no line for the progress.
  Progress progress(!o.quiet && !(o.to_stdout && ::isatty(STDOUT_FILENO) == 1));
  const WaitNotice notice = wait_notice(progress);
  std::size_t done = 0;
  for (const int tt : o.instances) {
    ++done;
    const InstanceId id{o.type, o.N, o.seed, tt};
    std::string name = instance_file_name(o.prefix, tt, o.N, o.npy ? ".npy" : ".txt");
    if (o.compression) name += *o.compression == TextCompression::zstd ? ".zst" : ".gz";
    if (o.part) name = part_file_name(name, *o.part);
    const std::string target = o.folder + "/" + name;
    const std::string label =
        name + " (" + std::to_string(done) + "/" + std::to_string(o.instances.size()) + ")";
    const PairSpan span = o.part ? instance_part(o.N, o.part->k, o.part->m) : PairSpan{0, pair_count(o.N)};
    const std::uint64_t units = o.npy ? static_cast<std::uint64_t>(o.N) : span.count;
    auto fill = [&](auto& file) {
      // Started once the file is open and locked: a wait is told on a line
      // of its own.
      progress.start(label, units);
      o.npy ? write_npy(file, id, o.jobs, progress) : write_text(file, o, id, span, progress);
    };
    // A .npy file is always written whole: appending would not make a
    // matrix, nor would a second copy of a part make the parts join. Like
    // text, they replace a file only when asked to.
    if (out) {
      write_whole(*out, fill);
    } else if (o.npy || o.part || o.replace) {
      NewFile file(target, o.replace ? NewFile::Existing::replace : NewFile::Existing::refuse, notice);
      write_whole(file, fill);
    } else {
      // Text is appended only to whole copies of its instance; compressed
      // data keeps the general rule for now.
      ExistingCheck check;
      if (!o.compression) {
        check = o.append_advice.empty() ? whole_copies_of(id, o.jobs)
                                        : whole_copies_of(id, o.jobs, o.append_advice);
      }
      AppendFile file(target, notice, check);
      write_whole(file, fill);
    }
  }
  progress.finish();
}

}  // namespace zolt::tool
