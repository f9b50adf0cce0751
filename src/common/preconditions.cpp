// SPDX-License-Identifier: MIT
#include "common/preconditions.h"

#include <string>

#include "zolt/error.h"

namespace zolt::detail {

// Turns a broken precondition into a thrown zolt::Error: the checks hand their text to
// refuse_argument, which puts the function's name in front and does not return.
void refuse_argument(std::string_view function, const std::string& what) {
  std::string message(function);
  message += ": ";
  message += what;
  throw Error(message);
}

void check_not_null(std::string_view function, const void* pointer, std::string_view what) {
  if (pointer == nullptr) refuse_argument(function, std::string(what) + " is null");
}

void check_points(std::string_view function, int N) {
  if (N < 0) refuse_argument(function, "N = " + std::to_string(N) + " points");
}

void check_matrix_size(std::string_view function, int N, std::size_t weights) {
  // The sign comes first, since a negative N would turn into a huge std::size_t in the cast below.
  check_points(function, N);
  const auto n = static_cast<std::size_t>(N);
  if (weights != n * n) {
    refuse_argument(function, "the matrix holds " + std::to_string(weights) +
                                  " weights, not N * N for N = " + std::to_string(N));
  }
}

}  // namespace zolt::detail
