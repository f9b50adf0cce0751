// SPDX-License-Identifier: MIT
// Getting a 5000-point instance into memory through the API, and reading
// and verifying its file, each against a plain read of that file. Google
// Benchmark; run build/release/bench/zolt_bench_api (2 CPUs for the
// 2-CPU rows: the first two this process may use, so taskset -c 2-14 gives
// cores 2 and 3 to them and all of 2 to 14 to the rest).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/append_file.h"
#include "zolt/instance_fill.h"
#include "zolt/instance_reader.h"
#include "zolt/instance_text.h"
#include "zolt/instance_writer.h"
#include "zolt/verify_file.h"

namespace {

const zolt::InstanceId kInstance{zolt::WeightType::I, 5000, 5000u, 1};

// QORI1_5000.txt, written once into a scratch folder.
const std::string& instance_file() {
  static const std::string path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "zolt-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    const std::string file = folder + "/QORI1_5000.txt";
    zolt::AppendFile out(file);
    zolt::stream_instance_text(kInstance, 0, [&](const char* d, std::size_t n, std::uint64_t, std::uint64_t) {
      out.write(d, n);
      return true;
    });
    out.commit();
    return file;
  }();
  return path;
}

void BM_FillInstance(benchmark::State& state) {
  std::vector<double> matrix(5000u * 5000u);
  for (auto _ : state) {
    zolt::fill_instance(kInstance, matrix.data(), static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(matrix.data());
  }
}
BENCHMARK(BM_FillInstance)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The making of the text alone, without a file: what the writer is fed.
void BM_InstanceText(benchmark::State& state) {
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    zolt::stream_instance_text(kInstance, static_cast<unsigned>(state.range(0)),
                               [&](const char* d, std::size_t n, std::uint64_t, std::uint64_t) {
                                 benchmark::DoNotOptimize(d);
                                 bytes += n;
                                 return true;
                               });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_InstanceText)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// The text of a matrix the program holds, without a file.
void BM_WriteInstance(benchmark::State& state) {
  std::vector<double> matrix(5000u * 5000u);
  zolt::fill_instance(kInstance, matrix.data(), 0, zolt::Weights::stored);
  std::vector<const double*> rows(5000);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = matrix.data() + i * 5000;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    zolt::write_instance(5000, rows.data(), [&](const char* d, std::size_t n, std::uint64_t, std::uint64_t) {
      benchmark::DoNotOptimize(d);
      bytes += n;
      return true;
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteInstance)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs `body` on the first `cpus` CPUs this process may use (0: all of
// them), then gives the process back all of them.
template <class Body>
void on_cpus(int cpus, Body&& body) {
  cpu_set_t all;
  CPU_ZERO(&all);
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t some;
  CPU_ZERO(&some);
  int taken = 0;
  for (int c = 0; c < CPU_SETSIZE && (cpus == 0 || taken < cpus); ++c) {
    if (CPU_ISSET(c, &all)) {
      CPU_SET(c, &some);
      ++taken;
    }
  }
  sched_setaffinity(0, sizeof some, &some);
  body(taken);
  sched_setaffinity(0, sizeof all, &all);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The limits: the whole file read with read(2) into a fresh buffer of its
// size (what a reader that returns new memory competes with), or through a
// reused buffer of 1 MiB (what a check that keeps nothing competes with).
double plain_read_seconds(const std::string& path, bool fresh) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
  const std::size_t room = fresh ? size : std::size_t{1} << 20;
  std::unique_ptr<char[]> buffer(new char[room]);
  for (std::size_t at = 0; at < size;) {
    const ssize_t n = ::read(fd, buffer.get() + (fresh ? at : 0), std::min(room, size - at));
    if (n <= 0) std::abort();
    at += static_cast<std::size_t>(n);
  }
  ::close(fd);
  benchmark::DoNotOptimize(buffer.get());
  return seconds_since(start);
}

// `measure` against a plain read of the file, taken in turn in every
// iteration on the same CPUs (argument 0; 0 for all of them): `vs_read` is
// the ratio of the totals, `read_ms` the plain read's mean.
template <class Measure>
void against_plain_read(benchmark::State& state, bool fresh, Measure&& measure) {
  const std::string& path = instance_file();
  double timed = 0;
  double plain = 0;
  on_cpus(static_cast<int>(state.range(0)), [&](int taken) {
    state.counters["cpus"] = taken;
    for (auto _ : state) {
      plain += plain_read_seconds(path, fresh);
      const auto start = std::chrono::steady_clock::now();
      measure(path);
      const double t = seconds_since(start);
      timed += t;
      state.SetIterationTime(t);
    }
  });
  state.counters["read_ms"] = benchmark::Counter(plain * 1e3 / static_cast<double>(state.iterations()));
  state.counters["vs_read"] = timed / plain;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// read_instance_file of the 269 MB file, against a read into a fresh
// buffer. Argument 1: whether the reader may use every CPU (else one
// thread).
void BM_ReadInstanceFile(benchmark::State& state) {
  const unsigned threads = state.range(1) != 0 ? 0u : 1u;
  against_plain_read(state, true, [&](const std::string& path) {
    zolt::InstanceMatrix m = zolt::read_instance_file(path, {1, 0, threads});
    benchmark::DoNotOptimize(m.weights.data());
  });
}
BENCHMARK(BM_ReadInstanceFile)
    ->Args({2, 1})
    ->Args({8, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->ArgNames({"cpus", "parallel"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

// verify_file of the same file (what zolt verify does), against a read
// through a reused buffer.
void BM_VerifyFile(benchmark::State& state) {
  against_plain_read(state, false, [&](const std::string& path) {
    const zolt::VerifyResult v = zolt::verify_file(path, kInstance);
    if (!v.ok) std::abort();
  });
}
BENCHMARK(BM_VerifyFile)
    ->Arg(2)
    ->Arg(0)
    ->ArgName("cpus")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(std::filesystem::path(instance_file()).parent_path());
  return 0;
}
