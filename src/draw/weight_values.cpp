// SPDX-License-Identifier: MIT
#include "draw/weight_values.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "draw/instance_checks.h"
#include "draw/weight_cents.h"

namespace zolt::detail {

namespace {

template <class T>
std::vector<T> make_table(WeightType type, Weights weights) {
  std::vector<T> m(kMagnitudeCount);
  for (int k = 0; k < kMagnitudeCount; ++k) {
    if constexpr (std::is_integral_v<T>) {
      // Hundredths are the file's texts, whatever `weights` says.
      m[static_cast<std::size_t>(k)] = cents_value<T>(magnitude_cents(type, k), false);
    } else {
      m[static_cast<std::size_t>(k)] = weights == Weights::stored
                                           ? static_cast<T>(magnitude(type, k))
                                           : cents_value<T>(magnitude_cents(type, k), false);
    }
  }
  return m;
}

}  // namespace

template <class T>
const T* magnitude_table(std::string_view function, WeightType type, Weights weights) {
  // Both checks come before the lookup, whose conditionals would take any unknown value for type
  // II or Weights::stored.
  check_weight_type(function, type);
  check_weights(function, weights);
  // Built on the first call for each T, all four together, under the language's thread-safe
  // initialization of local statics. The vectors are never changed afterwards, so the returned
  // pointers stay valid. The order of the entries must match the indices in the return below.
  static const std::vector<T> tables[2][2] = {
      {make_table<T>(WeightType::I, Weights::file), make_table<T>(WeightType::I, Weights::stored)},
      {make_table<T>(WeightType::II, Weights::file), make_table<T>(WeightType::II, Weights::stored)}};
  return tables[type == WeightType::I ? 0 : 1][weights == Weights::file ? 0 : 1].data();
}

// The template's body is visible only in this file, so another T needs its own line here to link.
template const double* magnitude_table<double>(std::string_view, WeightType, Weights);
template const float* magnitude_table<float>(std::string_view, WeightType, Weights);
template const std::int16_t* magnitude_table<std::int16_t>(std::string_view, WeightType, Weights);

}  // namespace zolt::detail

namespace zolt {

WeightValues::WeightValues(WeightType type, Weights weights)
    : magnitudes_(detail::magnitude_table<double>("WeightValues", type, weights)) {}

// Weights::file only satisfies the check, since make_table() ignores it for integers.
WeightHundredths::WeightHundredths(WeightType type)
    : magnitudes_(detail::magnitude_table<std::int16_t>("WeightHundredths", type, Weights::file)) {}

}  // namespace zolt
