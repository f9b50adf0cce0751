// SPDX-License-Identifier: MIT
#include "zolt/instance_fill.h"

#include <cstddef>
#include <vector>

#include "common/preconditions.h"
#include "zolt/refill.h"

namespace zolt {

namespace {

template <class T>
void fill(const InstanceId& id, T* matrix, unsigned workers) {
  detail::check_instance_id(id);
  detail::check_not_null("fill_instance", matrix, "the matrix");
  std::vector<T*> rows(static_cast<std::size_t>(id.N));
  for (int i = 0; i < id.N; ++i)
    rows[static_cast<std::size_t>(i)] = matrix + static_cast<std::size_t>(i) * id.N;
  Rng rng = instance_generator(id);
  refill(id.type, id.N, rows.data(), rng, workers);
  for (int i = 0; i < id.N; ++i) rows[static_cast<std::size_t>(i)][i] = 0;
}

}  // namespace

void fill_instance(const InstanceId& id, double* matrix, unsigned workers) { fill(id, matrix, workers); }

void fill_instance(const InstanceId& id, float* matrix, unsigned workers) { fill(id, matrix, workers); }

}  // namespace zolt
