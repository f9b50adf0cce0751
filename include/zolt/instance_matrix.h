// SPDX-License-Identifier: MIT
// An instance held in memory: the symmetric N x N matrix of its weights, in
// double or float, with what is known of which instance it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zolt/weight.h"

namespace zolt {

// Which instance a matrix holds, as far as its source tells: a matrix made
// from an InstanceId knows everything; a file read back knows N, and what
// its name tells (QORI7_3000.txt: type I, instance 7, and the seed of the
// fixed build of that type and size, as zolt verify takes it; a file that
// may hold another seed is checked with verify_file).
struct InstanceIdentity {
  std::optional<WeightType> type;
  int N = 0;
  std::optional<std::uint32_t> seed;
  std::optional<int> tt;
};

// Row-major weights: [i * N + j] is the weight of points i and j (from 0),
// equal to [j * N + i]; 0 on the diagonal.
template <class T>
struct BasicInstanceMatrix {
  using value_type = T;

  int N = 0;
  std::vector<T> weights;
  InstanceIdentity identity;
  // For a matrix read from a file: which copy of the instance it is (from
  // 1) and how many whole copies the file holds (a file appended to by
  // several runs holds several). 1 and 1 otherwise.
  int copy = 1;
  int copies = 1;

  T operator()(int i, int j) const {
    return weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(N) + static_cast<std::size_t>(j)];
  }
  const T* row(int i) const {
    return weights.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(N);
  }
};

using InstanceMatrix = BasicInstanceMatrix<double>;
// float32 weights, in half the memory; the function that makes the matrix
// tells how each weight is rounded.
using InstanceMatrixF32 = BasicInstanceMatrix<float>;

}  // namespace zolt
