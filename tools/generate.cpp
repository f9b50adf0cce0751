#include "generate.h"

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "npy.h"
#include "progress.h"
#include "zolt/append_file.h"
#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_rows.h"
#include "zolt/instance_text.h"

namespace zolt::tool {

namespace {

void write_text(AppendFile& file, const InstanceId& id, unsigned jobs, Progress& progress) {
  stream_instance_text(id, jobs, [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t pairs) {
    file.write(data, size);
    progress.advance(pairs, size);
    return true;
  });
}

void write_npy(AppendFile& file, const InstanceId& id, unsigned jobs, Progress& progress) {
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

}  // namespace

void generate(const GenerateOptions& o) {
  static_assert(std::endian::native == std::endian::little, ".npy data is written as the host's doubles");
  // A missing output folder is made, parents too, as mkdir -p does.
  std::error_code made;
  std::filesystem::create_directories(o.folder, made);
  struct stat st {};
  if (::stat(o.folder.c_str(), &st) != 0) {
    throw_system_error(made ? "cannot make the output folder" : "cannot use the output folder", o.folder,
                       made ? made.value() : errno);
  }
  if (!S_ISDIR(st.st_mode)) throw_system_error("cannot use the output folder", o.folder, ENOTDIR);

  const unsigned jobs = o.jobs;
  Progress progress(!o.quiet);
  std::size_t done = 0;
  for (const int tt : o.instances) {
    ++done;
    const InstanceId id{o.type, o.N, o.seed, tt};
    const std::string name = instance_file_name(o.prefix, tt, o.N, o.npy ? ".npy" : ".txt");
    const std::string target = o.folder + "/" + name;
    progress.start(name + " (" + std::to_string(done) + "/" + std::to_string(o.instances.size()) + ")",
                   o.npy ? static_cast<std::uint64_t>(o.N) : pair_count(o.N));
    // A .npy file is always written whole: appending would not make a matrix.
    if (o.replace || o.npy) {
      AppendFile file = AppendFile::temporary_for(target);
      o.npy ? write_npy(file, id, jobs, progress) : write_text(file, id, jobs, progress);
      file.commit_replacing(target);
    } else {
      AppendFile file(target);
      write_text(file, id, jobs, progress);
      file.commit();
    }
  }
  progress.finish();
}

}  // namespace zolt::tool
