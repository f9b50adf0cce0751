// SPDX-License-Identifier: MIT
#include "zolt/weight.h"

#include "draw/instance_checks.h"

namespace zolt {

std::string_view type_name(WeightType type) {
  detail::check_weight_type("type_name", type);
  for (const WeightTypeName& t : kWeightTypeNames) {
    if (t.type == type) return t.name;
  }
  // Reached only when a type that passed the check has no entry in the table.
  return {};
}

std::optional<WeightType> weight_type_named(std::string_view name) {
  for (const WeightTypeName& t : kWeightTypeNames) {
    // The match is exact, including case; an unknown name gives nullopt, not an exception.
    if (t.name == name) return t.type;
  }
  return std::nullopt;
}

}  // namespace zolt
