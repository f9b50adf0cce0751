// SPDX-License-Identifier: MIT
// The checks of their arguments that the public functions share, each
// throwing zolt::Error with what is wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "zolt/instance_id.h"

namespace zolt::detail {

// Unless `id` names an instance: N and tt at least 1, type I or II. The
// message, "invalid instance: ...", is about the id wherever it is used.
void check_instance_id(const InstanceId& id);

// Unless `pointer` is set: "<function>: <what> is null".
void check_not_null(std::string_view function, const void* pointer, std::string_view what);

// Unless rows 0 to count - 1 of `rows` are all set: "<function>: row 7 of
// the matrix D is null".
template <class Row>
void check_rows(std::string_view function, const Row* rows, int count) {
  for (int i = 0; i < count; ++i) {
    if (rows[i] == nullptr)
      check_not_null(function, nullptr, "row " + std::to_string(i) + " of the matrix D");
  }
}

// Unless `weights` holds N * N weights, N at least 0: "<function>: the
// matrix holds 10 weights, not N * N for N = 300".
void check_matrix_size(std::string_view function, int N, std::size_t weights);

// Unless `callback` (a std::function) holds a target; `what` names it.
template <class Callback>
void check_callback(std::string_view function, const Callback& callback, std::string_view what) {
  if (!callback) check_not_null(function, nullptr, what);
}

// Unless `type` is I or II: "<function>: weight type 7 is neither I nor II".
void check_weight_type(std::string_view function, WeightType type);

// Unless `weights` is file or stored: "<function>: weights 7 are neither
// file nor stored".
void check_weights(std::string_view function, Weights weights);

// Unless 0 <= N: "<function>: N = -1 points".
void check_points(std::string_view function, int N);

}  // namespace zolt::detail
