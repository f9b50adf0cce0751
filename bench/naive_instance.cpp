// SPDX-License-Identifier: MIT
// The same run as ZOLT_instance_I_5000, written the plain way: one thread,
// the lower triangle copied pair by pair, and every line formatted by
// fprintf. The benchmark's yardstick for what the fast path saves; its
// weights are the same, its texts are the host printf's.
#include <cstdio>

#include "program.h"
#include "zolt/file_names.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

int main() {
  constexpr zolt::Build kBuild = zolt::program::fixed_build("ZOLT_instance_I_5000");
  const int N = kBuild.N;
  zolt::Rng rng(kBuild.seed);
  auto** D = new double*[N];
  for (int i = 0; i < N; ++i) D[i] = new double[N];
  for (int tt = 1; tt <= zolt::kInstancesPerRun; ++tt) {
    for (int i = 0; i < N; ++i) {
      for (int j = i + 1; j < N; ++j) {
        D[i][j] = zolt::weight(kBuild.type, zolt::draw_pair(rng));
        D[j][i] = D[i][j];
      }
    }
    const std::string name = zolt::instance_file_name(zolt::file_prefix(kBuild.type), tt, N);
    FILE* fp = std::fopen(name.c_str(), "a");
    if (fp == nullptr) return 1;
    for (int i = 0; i < N; ++i) {
      for (int j = i + 1; j < N; ++j) std::fprintf(fp, "%d   %d   %5.2lf \r\n", i + 1, j + 1, D[i][j]);
    }
    if (std::fclose(fp) != 0) return 1;
  }
  return 0;
}
