// Getting a 5000-point instance into memory: through the API, against
// reading its file with the reader. Google Benchmark; run
// build/release/bench/zolt_bench_api.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zolt/append_file.h"
#include "zolt/instance_fill.h"
#include "zolt/instance_reader.h"
#include "zolt/instance_text.h"

namespace {

const zolt::InstanceId kInstance{zolt::WeightType::I, 5000, 5000, 1};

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

void BM_ReadInstanceFile(benchmark::State& state) {
  const std::string& path = instance_file();
  for (auto _ : state) {
    zolt::InstanceMatrix m = zolt::read_instance_file(path);
    benchmark::DoNotOptimize(m.weights.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadInstanceFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(std::filesystem::path(instance_file()).parent_path());
  return 0;
}
