#include "program.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "zolt/append_file.h"
#include "zolt/error.h"
#include "zolt/instance.h"
#include "zolt/instance_writer.h"
#include "zolt/matrix.h"
#include "zolt/rng.h"

namespace zolt::program {

namespace {

// All N + 1 allocations come before the first draw, so that running out of
// memory stops the run before any file is touched.
double** allocate(int N) {
  auto** D = new double*[static_cast<std::size_t>(N)];
  for (int i = 0; i < N; ++i) D[i] = new double[static_cast<std::size_t>(N)];
  return D;
}

int fail(std::string_view name, const std::string& message) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), message.c_str());
  return 1;
}

}  // namespace

int run(const Build& build, int& N, double**& D, void (*Outputing)(int)) {
  try {
    guard_files_against_signals();
    Rng rng(build.seed);
    N = build.N;
    try {
      D = allocate(N);
    } catch (const std::bad_alloc&) {
      const auto bytes =
          static_cast<unsigned long long>(N) * static_cast<unsigned long long>(N) * sizeof(double);
      return fail(build.program, "cannot allocate the " + std::to_string(N) + " x " + std::to_string(N) +
                                     " weight matrix (" + std::to_string(bytes) + " bytes): out of memory");
    }
    for (int tt = 1; tt <= kInstancesPerRun; ++tt) {
      refill(build.type, N, D, rng);
      Outputing(tt);
    }
    return 0;
  } catch (const Error& e) {
    return fail(build.program, e.what());
  } catch (const std::bad_alloc&) {
    return fail(build.program, "out of memory");
  } catch (const std::exception& e) {
    return fail(build.program, e.what());
  }
}

void output(WeightType type, int tt, int N, const double* const* D) {
  AppendFile file(instance_file_name(file_prefix(type), tt, N));
  write_instance(file, N, D);
  file.commit();
}

}  // namespace zolt::program
