// Instances straight from the generator sequence, without a matrix: any
// instance of any run is reached by jumping ahead, and its text or rows are
// made in parallel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt {

// Instance tt (from 1) of a run seeded with `seed`: what a fixed program
// with this type, N and seed writes as its tt-th file.
struct InstanceId {
  WeightType type;
  int N;  // at least 1
  std::uint32_t seed;
  int tt;  // at least 1
};

// The generator standing at the first draw of the instance, reached in
// O(log) steps, not by drawing the instances before it.
Rng instance_generator(const InstanceId& id);

// Receives the instance text in file order: `size` bytes holding the lines
// of `pairs` pairs, the first of which has file-order index `first_pair`.
using TextSink =
    std::function<void(const char* data, std::size_t size, std::uint64_t first_pair, std::uint64_t pairs)>;

// Makes the text of the instance on `workers` threads (0: one per core, at most 8) and hands it to `sink`
// chunk by chunk, in order, one call at a time. An exception from the sink
// stops the run and is rethrown.
void stream_instance_text(const InstanceId& id, unsigned workers, const TextSink& sink);

// Receives rows of the instance's matrix in order: `count` rows of N
// doubles from row `first_row`.
using RowSink = std::function<void(const double* rows, int first_row, int count)>;

// Makes the rows of the instance's symmetric matrix (0.0 on the diagonal) in
// blocks of a few MiB on `workers` threads (0: one per core, at most 8) and hands them to `sink` in
// order, one call at a time.
void stream_instance_rows(const InstanceId& id, unsigned workers, const RowSink& sink);

// Calls visit(i, j, weight) for every pair i < j of the instance (zero-based
// points) in file order, on the calling thread, drawing only this instance.
template <class Visit>
void for_each_pair(const InstanceId& id, Visit&& visit) {
  Rng rng = instance_generator(id);
  for (int i = 0; i < id.N; ++i) {
    for (int j = i + 1; j < id.N; ++j) {
      const int sign_draw = rng.next();
      visit(i, j, weight(id.type, sign_draw, rng.next()));
    }
  }
}

// Fills `matrix` (N * N doubles, row-major) with the instance: the weight of
// pair i < j at [i][j] and [j][i], 0.0 on the diagonal, bit for bit what a
// fixed program stores. Uses `workers` threads (0: one per core).
void fill_instance(const InstanceId& id, double* matrix, unsigned workers = 0);

// Fills `out` (rows * N doubles, row-major) with rows first_row ...
// first_row + rows - 1 of the instance's symmetric matrix, 0.0 on the
// diagonal; each weight bit for bit as a fixed program stores it.
void fill_rows(const InstanceId& id, int first_row, int rows, double* out);

}  // namespace zolt
