// SPDX-License-Identifier: MIT
#include "program.h"

#include <algorithm>
#include <new>
#include <string>

#include "files/append_file.h"
#include "files/new_file.h"
#include "files/report_failure.h"
#include "files/signal_guard.h"
#include "files/standard_streams.h"
#include "files/whole_copies.h"
#include "zolt/cpus.h"
#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/instance_writer.h"

namespace zolt::program {

double** allocate(int N) {
  try {
    auto** D = new double*[static_cast<std::size_t>(N)];
    for (int i = 0; i < N; ++i) D[i] = new double[static_cast<std::size_t>(N)];
    return D;
  } catch (const std::bad_alloc&) {
    const auto bytes =
        static_cast<unsigned long long>(N) * static_cast<unsigned long long>(N) * sizeof(double);
    throw Error("cannot allocate the " + std::to_string(N) + " x " + std::to_string(N) + " weight matrix (" +
                std::to_string(bytes) + " bytes): out of memory");
  }
}

namespace {

// Threads that make the text of a file, at most one per CPU. The program
// writes one file at a time, and the kernel takes one file's writes one at
// a time: 2, 4 and 8 threads, and the ordered write of two, all wrote the
// ten files of ZOLT_instance_I_5000 in 1.6 to 2.4 s (tmpfs, a busy machine),
// the same within the noise; each thread costs a chunk buffer against a
// peak memory within 10% of the matrix.
constexpr unsigned kWriters = 2;

}  // namespace

void append_instance_file(const Build& build, int tt, int N, const double* const* D) {
  // A second run in this folder waits here, silently, for this file.
  AppendFile file(instance_file_name(file_prefix(build.type), tt, N), {},
                  whole_copies_of({build.type, N, build.seed, tt}));
  try {
    place_instance(N, D, std::min(kWriters, usable_cpus()),
                   [&](std::size_t, std::uint64_t offset, const char* data, std::size_t size, std::uint64_t) {
                     file.write_at(data, size, offset);
                   });
  } catch (...) {
    file.abandon();
    throw;
  }
  file.commit();
}

int run_main(std::string_view program, void (*body)()) {
  try {
    open_standard_streams();
    guard_files_against_signals(program);
    remove_leftovers(".");
    body();
    return 0;
  } catch (...) {
    return zolt::detail::report_failure(program);
  }
}

}  // namespace zolt::program
