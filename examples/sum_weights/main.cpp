// Gets an instance into memory, without a file, and reports the sum of its
// weights; given a file, reads it and reports the same for it.
//   sum_weights                 instance 1 of ZOLT_instance_I_3000
//   sum_weights QORI1_3000.txt  that file
#include <zolt/error.h>
#include <zolt/fixed_builds.h>
#include <zolt/instance_fill.h>
#include <zolt/instance_reader.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  try {
    int N = 0;
    std::vector<double> matrix;
    if (argc > 1) {
      zolt::InstanceMatrix read = zolt::read_instance_file(argv[1]);
      N = read.N;
      matrix = std::move(read.weights);
    } else {
      constexpr zolt::Build build = *zolt::find_build("ZOLT_instance_I_3000");
      N = build.N;
      matrix.resize(static_cast<std::size_t>(N) * N);
      zolt::fill_instance({build.type, build.N, build.seed, 1}, matrix.data());
    }
    double sum = 0;
    for (int i = 0; i < N; ++i) {
      for (int j = i + 1; j < N; ++j) sum += matrix[static_cast<std::size_t>(i) * N + j];
    }
    std::printf("%d points, sum of the weights of the pairs: %.2f\n", N, sum);
  } catch (const zolt::Error& e) {
    std::fprintf(stderr, "sum_weights: %s\n", e.what());
    return 1;
  }
  return 0;
}
