// SPDX-License-Identifier: MIT
// The argument checks of weight types and instances, which the public
// functions of draw/ and the folders above it share; each throws zolt::Error
// with what is wrong (common/preconditions.h has the others).
#pragma once

#include <string_view>

#include "zolt/instance_id.h"
#include "zolt/weight.h"

namespace zolt::detail {

// Unless `id` names an instance: N and tt at least 1, type I or II. The
// message, "invalid instance: ...", is about the id wherever it is used.
void check_instance_id(const InstanceId& id);

// Unless `type` is I or II: "<function>: weight type 7 is neither I nor II".
void check_weight_type(std::string_view function, WeightType type);

// Unless `weights` is file or stored: "<function>: weights 7 are neither
// file nor stored".
void check_weights(std::string_view function, Weights weights);

}  // namespace zolt::detail
