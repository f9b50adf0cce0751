// SPDX-License-Identifier: MIT
// The checks of their arguments that the public functions share, each
// throwing zolt::Error with what is wrong. Those of weight types and
// instances are in draw/instance_checks.h, beside the types.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolt::detail {

// Throws zolt::Error "<function>: <what>", the message of every check.
[[noreturn]] void refuse_argument(std::string_view function, const std::string& what);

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

// Unless 0 <= N: "<function>: N = -1 points".
void check_points(std::string_view function, int N);

}  // namespace zolt::detail
