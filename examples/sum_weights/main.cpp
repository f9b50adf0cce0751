// SPDX-License-Identifier: MIT
// Gets an instance into memory, without a file, and reports the sum of the
// weights of its pairs; given a file, reads it and reports the same for it.
//   sum_weights                 instance 1 of ZOLT_instance_I_3000
//   sum_weights QORI1_3000.txt  that file
#include <zolt/error.h>
#include <zolt/fixed_builds.h>
#include <zolt/instance_reader.h>
#include <zolt/make_instance.h>
#include <zolt/subset.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  try {
    constexpr zolt::Build build = *zolt::find_build("ZOLT_instance_I_3000");
    const zolt::InstanceMatrix m = argc > 1 ? zolt::read_instance_file(argv[1])
                                            : zolt::make_instance({build.type, build.N, build.seed, 1});
    // The subset of all points holds every pair.
    const double sum = zolt::subset_weight(m, std::vector<bool>(static_cast<std::size_t>(m.N), true));
    std::printf("%d points, sum of the weights of the pairs: %.2f\n", m.N, sum);
  } catch (const zolt::Error& e) {
    std::fprintf(stderr, "sum_weights: %s\n", e.what());
    return 1;
  }
  return 0;
}
