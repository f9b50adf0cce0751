// SPDX-License-Identifier: MIT
// The C++ side that the Python module is checked and timed against:
//   zolt_python_reference fill TYPE N SEED TT [stored]
//       fill_instance's matrix (the file values, or the stored ones), raw float64, on stdout
//   zolt_python_reference time-fill TYPE N SEED TT ROUNDS
//   zolt_python_reference time-read PATH ROUNDS
// The timings print the median seconds of ROUNDS rounds; time-fill times a
// fresh matrix per round (allocation and first touch included, as a Python
// caller gets it) and one reused matrix, both allocated as NumPy allocates
// large arrays: advised to use huge pages.
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "zolt/instance_fill.h"
#include "zolt/instance_reader.h"

namespace {

double median_seconds(int rounds, const std::function<void()>& run) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Free {
  void operator()(double* p) const { std::free(p); }
};
using Matrix = std::unique_ptr<double[], Free>;

Matrix allocate(std::size_t count) {
  constexpr std::size_t kHugePage = 2u << 20;
  const std::size_t bytes = (count * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
  void* p = nullptr;
  if (posix_memalign(&p, kHugePage, bytes) != 0) throw std::bad_alloc();
  madvise(p, bytes, MADV_HUGEPAGE);
  return Matrix(static_cast<double*>(p));
}

zolt::InstanceId instance_id(char** argv) {
  const std::string type = argv[0];
  return {type == "II" ? zolt::WeightType::II : zolt::WeightType::I, std::atoi(argv[1]),
          static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)), std::atoi(argv[3])};
}

int usage() {
  std::fputs(
      "usage: zolt_python_reference fill TYPE N SEED TT [stored] | time-fill TYPE N SEED TT ROUNDS"
      " | time-read PATH ROUNDS\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "fill" && (argc == 6 || (argc == 7 && std::string(argv[6]) == "stored"))) {
    const zolt::InstanceId id = instance_id(argv + 2);
    std::vector<double> matrix(static_cast<std::size_t>(id.N) * static_cast<std::size_t>(id.N));
    zolt::fill_instance(id, matrix.data(), 0, argc == 7 ? zolt::Weights::stored : zolt::Weights::file);
    const bool ok = std::fwrite(matrix.data(), sizeof(double), matrix.size(), stdout) == matrix.size();
    return ok && std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (mode == "time-fill" && argc == 7) {
    const zolt::InstanceId id = instance_id(argv + 2);
    const int rounds = std::atoi(argv[6]);
    const std::size_t size = static_cast<std::size_t>(id.N) * static_cast<std::size_t>(id.N);
    const double fresh = median_seconds(rounds, [&] { zolt::fill_instance(id, allocate(size).get()); });
    const Matrix reused = allocate(size);
    zolt::fill_instance(id, reused.get());  // first touch, untimed
    const double warm = median_seconds(rounds, [&] { zolt::fill_instance(id, reused.get()); });
    std::printf("fresh %.6f\nreused %.6f\n", fresh, warm);
    return 0;
  }
  if (mode == "time-read" && argc == 4) {
    const std::string path = argv[2];
    std::printf("read %.6f\n", median_seconds(std::atoi(argv[3]), [&] { zolt::read_instance_file(path); }));
    return 0;
  }
  return usage();
}
