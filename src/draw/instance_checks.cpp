// SPDX-License-Identifier: MIT
#include "draw/instance_checks.h"

#include <string>

#include "common/preconditions.h"

namespace zolt::detail {

// Refuses weight types, weight choices and instance ids outside their valid values, through
// refuse_argument, which throws. An enum can hold a number that has no name, after a cast for
// instance, so its checks compare with both names and print the number.
void check_weight_type(std::string_view function, WeightType type) {
  if (type != WeightType::I && type != WeightType::II) {
    refuse_argument(function,
                    "weight type " + std::to_string(static_cast<int>(type)) + " is neither I nor II");
  }
}

void check_weights(std::string_view function, Weights weights) {
  if (weights != Weights::file && weights != Weights::stored) {
    refuse_argument(function,
                    "weights " + std::to_string(static_cast<int>(weights)) + " are neither file nor stored");
  }
}

void check_instance_id(const InstanceId& id) {
  check_weight_type("invalid instance", id.type);
  if (id.N < 1) {
    refuse_argument("invalid instance",
                    "N = " + std::to_string(id.N) + ", but an instance has at least 1 point");
  }
  // With tt at least 1, the tt - 1 earlier instances that instance_generator skips are never a
  // negative count.
  if (id.tt < 1) {
    refuse_argument("invalid instance",
                    "tt = " + std::to_string(id.tt) + ", but the instances of a run are numbered from 1");
  }
}

}  // namespace zolt::detail
