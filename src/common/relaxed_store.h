// SPDX-License-Identifier: MIT
// A relaxed atomic store to a plain object that other threads may store to
// at the same time.
#pragma once

#include <atomic>

namespace zolt::detail {

// Stores `value` into `target` as std::atomic_ref<T>::store with
// memory_order_relaxed does: as cheap as a plain store, but no data race.
template <class T>
void store_relaxed(T& target, T value) {
#if defined(__cpp_lib_atomic_ref)
  std::atomic_ref<T>(target).store(value, std::memory_order_relaxed);
#else
  // libc++ before 19 has no atomic_ref; this is the builtin it is made of.
  __atomic_store(&target, &value, __ATOMIC_RELAXED);
#endif
}

}  // namespace zolt::detail
