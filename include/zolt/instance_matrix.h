// SPDX-License-Identifier: MIT
// An instance held in memory: the symmetric N x N matrix of its weights, in
// double or float, with what is known of which instance it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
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

// The allocator of a matrix's weights: std::allocator, except that a weight
// made without a value is left as the memory holds it instead of being
// zeroed. A matrix about to be filled is then written once: zeroing a fresh
// 200 MB matrix takes longer than filling it.
template <class T>
struct MatrixAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = MatrixAllocator<U>;
  };
  MatrixAllocator() = default;
  template <class U>
  MatrixAllocator(const MatrixAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Row-major weights: [i * N + j] is the weight of points i and j (from 0),
// equal to [j * N + i]; 0 on the diagonal.
template <class T>
struct BasicInstanceMatrix {
  using value_type = T;

  int N = 0;
  std::vector<T, MatrixAllocator<T>> weights;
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
  const T* data() const { return weights.data(); }
};

using InstanceMatrix = BasicInstanceMatrix<double>;
// float32 weights, in half the memory; the function that makes the matrix
// tells how each weight is rounded.
using InstanceMatrixF32 = BasicInstanceMatrix<float>;
// The exact form, in a quarter of the memory: each weight in whole
// hundredths, 100 times the file's weight (its text without the point:
// "-9.42" is -942, "-0.00" is 0), so that sums in 64-bit integers are exact
// and ties break alike everywhere. w / 100.0 is the file value, the double
// nearest to the text.
using InstanceMatrixI16 = BasicInstanceMatrix<std::int16_t>;

}  // namespace zolt
