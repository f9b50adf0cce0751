// SPDX-License-Identifier: MIT
#include "zolt/instance_fill.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/preconditions.h"
#include "draw/instance_checks.h"
#include "draw/refill.h"
#include "draw/weight_values.h"

namespace zolt {

namespace {

// Fills a caller's N x N row-major matrix with one instance. The public overloads share this
// template, which checks the arguments, builds the row pointers that refill_from works on, and
// zeroes the diagonal last.
template <class T>
void fill(const InstanceId& id, T* matrix, unsigned jobs, Weights weights) {
  detail::check_instance_id(id);
  const T* magnitudes = detail::magnitude_table<T>("fill_instance", id.type, weights);
  detail::check_not_null("fill_instance", matrix, "the matrix");
  std::vector<T*> rows(static_cast<std::size_t>(id.N));
  // The offset is computed in std::size_t: for N = 50000 the last row starts at 2499950000, more
  // than a 32-bit int holds.
  for (int i = 0; i < id.N; ++i)
    rows[static_cast<std::size_t>(i)] = matrix + static_cast<std::size_t>(i) * id.N;
  Rng rng = instance_generator(id);
  detail::refill_from(magnitudes, id.N, rows.data(), rng, jobs);
  // Pairs have i < j, so no draw belongs to the diagonal.
  for (int i = 0; i < id.N; ++i) rows[static_cast<std::size_t>(i)][i] = 0;
}

}  // namespace

void fill_instance(const InstanceId& id, double* matrix, unsigned jobs, Weights weights) {
  fill(id, matrix, jobs, weights);
}

void fill_instance(const InstanceId& id, float* matrix, unsigned jobs, Weights weights) {
  fill(id, matrix, jobs, weights);
}

void fill_instance(const InstanceId& id, std::int16_t* matrix, unsigned jobs) {
  fill(id, matrix, jobs, Weights::file);
}

}  // namespace zolt
