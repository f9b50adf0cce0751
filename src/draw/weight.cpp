// SPDX-License-Identifier: MIT
#include "zolt/weight.h"

#include "common/preconditions.h"

namespace zolt {

std::string_view type_name(WeightType type) {
  detail::check_weight_type("type_name", type);
  return type == WeightType::I ? "I" : "II";
}

}  // namespace zolt
