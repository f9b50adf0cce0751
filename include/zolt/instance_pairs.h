// SPDX-License-Identifier: MIT
// The pairs of an instance, one by one in file order.
#pragma once

#include <cstdint>
#include <type_traits>

#include "zolt/instance_id.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt {

// N(N - 1)/2: the pairs i < j of N points, one line each in a file.
constexpr std::uint64_t pair_count(int N) {
  return N < 2 ? 0 : static_cast<std::uint64_t>(N) * static_cast<std::uint64_t>(N - 1) / 2;
}

// Calls visit(i, j, weight) for every pair i < j of the instance (zero-based
// points) in file order, on the calling thread, drawing only this instance.
// Each weight is its file value (what reading the file gives) or with
// Weights::stored the double a fixed program stores. A visitor that returns
// bool stops the visit by returning false. Returns false when the visitor
// stopped it, else true. Throws zolt::Error for an id that names no
// instance.
template <class Visit>
bool for_each_pair(const InstanceId& id, Visit&& visit, Weights weights = Weights::file) {
  Rng rng = instance_generator(id);
  const WeightValues values(id.type, weights);
  for (int i = 0; i < id.N; ++i) {
    for (int j = i + 1; j < id.N; ++j) {
      const double w = values(draw_pair(rng));
      if constexpr (std::is_same_v<std::invoke_result_t<Visit&, int, int, double>, bool>) {
        if (!visit(i, j, w)) return false;
      } else {
        visit(i, j, w);
      }
    }
  }
  return true;
}

// The same with each weight in whole hundredths, 100 times its file value
// exactly: visit(i, j, std::int16_t hundredths).
template <class Visit>
bool for_each_pair_i16(const InstanceId& id, Visit&& visit) {
  Rng rng = instance_generator(id);
  const WeightHundredths values(id.type);
  for (int i = 0; i < id.N; ++i) {
    for (int j = i + 1; j < id.N; ++j) {
      const std::int16_t w = values(draw_pair(rng));
      if constexpr (std::is_same_v<std::invoke_result_t<Visit&, int, int, std::int16_t>, bool>) {
        if (!visit(i, j, w)) return false;
      } else {
        visit(i, j, w);
      }
    }
  }
  return true;
}

}  // namespace zolt
