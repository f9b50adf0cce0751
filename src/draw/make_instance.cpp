// SPDX-License-Identifier: MIT
#include "zolt/make_instance.h"

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "common/huge_pages.h"
#include "draw/instance_checks.h"
#include "zolt/error.h"
#include "zolt/instance_fill.h"

namespace zolt {

namespace {

// Allocates an N x N matrix, fills it with an instance and records which one it holds, through one
// template for the three element types. The arguments are checked before the allocation, so a
// wrong one is refused without asking for memory, and a matrix that is too large or does not fit
// ends in OutOfMemory.
template <class T>
BasicInstanceMatrix<T> make(const InstanceId& id, unsigned jobs, Weights weights) {
  detail::check_instance_id(id);
  detail::check_weights("make_instance", weights);
  const auto n = static_cast<std::uint64_t>(id.N);
  BasicInstanceMatrix<T> m;
  const std::string what =
      "cannot allocate the " + std::to_string(id.N) + " x " + std::to_string(id.N) + " matrix";
  // n * n fits in 64 bits for any int N; its bytes need not.
  if (n * n > m.weights.max_size())
    throw OutOfMemory(what + ": " + std::to_string(n * n) + " weights are too many");
  try {
    // Taken without zeroing (MatrixAllocator), so the fill is the first
    // touch, on all its threads.
    m.weights.reserve(static_cast<std::size_t>(n * n));
    // Advised before the fill touches the pages, so that their first use can already get huge
    // ones.
    detail::advise_huge_pages(m.weights.data(), static_cast<std::size_t>(n * n) * sizeof(T));
    // The capacity is reserved already, so this does not reallocate and the advised memory stays
    // in use.
    m.weights.resize(static_cast<std::size_t>(n * n));
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(what + " (" + std::to_string(n * n * sizeof(T)) + " bytes): out of memory");
  }
  // The int16_t overload of fill_instance takes no weights, so the four-argument call would not
  // compile for it.
  if constexpr (std::is_integral_v<T>) {
    fill_instance(id, m.weights.data(), jobs);
  } else {
    fill_instance(id, m.weights.data(), jobs, weights);
  }
  m.N = id.N;
  m.identity = {id.type, id.N, id.seed.value(), id.tt};
  return m;
}

}  // namespace

InstanceMatrix make_instance(const InstanceId& id, unsigned jobs, Weights weights) {
  return make<double>(id, jobs, weights);
}

InstanceMatrixF32 make_instance_f32(const InstanceId& id, unsigned jobs, Weights weights) {
  return make<float>(id, jobs, weights);
}

InstanceMatrixI16 make_instance_i16(const InstanceId& id, unsigned jobs) {
  return make<std::int16_t>(id, jobs, Weights::file);
}

}  // namespace zolt
