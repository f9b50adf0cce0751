/*
 * Fills a caller's row-major N by N matrix through a table of row pointers, which refill() takes
 * along with the instance's generator.
 */
#include "zolt/instance_fill.h"

#include <cstddef>
#include <vector>

#include "zolt/refill.h"

namespace zolt {

void fill_instance(const InstanceId& id, double* matrix, unsigned workers) {
  std::vector<double*> rows(static_cast<std::size_t>(id.N));
  for (int i = 0; i < id.N; ++i)
    rows[static_cast<std::size_t>(i)] = matrix + static_cast<std::size_t>(i) * id.N;
  Rng rng = instance_generator(id);
  refill(id.type, id.N, rows.data(), rng, workers);
  // Written last, so the diagonal is 0.0 whatever the matrix held before.
  for (int i = 0; i < id.N; ++i) rows[static_cast<std::size_t>(i)][i] = 0.0;
}

}  // namespace zolt
