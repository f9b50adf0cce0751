// SPDX-License-Identifier: MIT
// A non-owning view of an instance's matrix: N x N weights, row-major, held
// by anyone (an InstanceMatrix, a NumPy array, a buffer of the caller's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zolt/error.h"
#include "zolt/instance_matrix.h"

#if defined(__has_include)
#if __has_include(<version>)
#include <version>
#endif
#endif
#if defined(__cpp_lib_span)
#include <span>
#endif

namespace zolt {

// [i * N + j] is the weight of points i and j (from 0). The weights must
// outlive the view.
template <class T>
class BasicInstanceView {
 public:
  using value_type = T;

  BasicInstanceView() = default;
  // `data` holds N * N weights (null only for N = 0). Throws zolt::Error
  // for N below 0 or a null `data` with N above 0.
  BasicInstanceView(const T* data, int N) : data_(data), N_(N) {
    if (N < 0) throw Error("instance view: N = " + std::to_string(N) + " points");
    if (N > 0 && data == nullptr)
      throw Error("instance view: the weights of " + std::to_string(N) + " points are null");
  }
  // The whole matrix. Throws zolt::Error when it does not hold N * N
  // weights.
  BasicInstanceView(
      const BasicInstanceMatrix<T>& m)  // NOLINT(google-explicit-constructor): a matrix is a view
      : BasicInstanceView(m.weights.data(), m.N < 0 ? -1 : m.N) {
    const auto n = static_cast<std::size_t>(m.N < 0 ? 0 : m.N);
    if (m.weights.size() != n * n) {
      throw Error("instance view: the matrix holds " + std::to_string(m.weights.size()) +
                  " weights, not N * N for N = " + std::to_string(m.N));
    }
  }

  int N() const { return N_; }
  const T* data() const { return data_; }
  std::size_t size() const { return static_cast<std::size_t>(N_) * static_cast<std::size_t>(N_); }

  T operator()(int i, int j) const { return row(i)[j]; }
  const T* row(int i) const { return data_ + static_cast<std::size_t>(i) * static_cast<std::size_t>(N_); }
#if defined(__cpp_lib_span)
  // Row i as N weights (C++20).
  std::span<const T> row_span(int i) const { return {row(i), static_cast<std::size_t>(N_)}; }
#endif

 private:
  const T* data_ = nullptr;
  int N_ = 0;
};

using InstanceView = BasicInstanceView<double>;
using InstanceViewF32 = BasicInstanceView<float>;
using InstanceViewI16 = BasicInstanceView<std::int16_t>;

}  // namespace zolt
