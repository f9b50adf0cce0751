// SPDX-License-Identifier: MIT
#include "common/preconditions.h"

#include <string>

#include "zolt/error.h"

namespace zolt::detail {

namespace {

[[noreturn]] void fail(std::string_view function, const std::string& what) {
  std::string message(function);
  message += ": ";
  message += what;
  throw Error(message);
}

}  // namespace

void check_weight_type(std::string_view function, WeightType type) {
  if (type != WeightType::I && type != WeightType::II) {
    fail(function, "weight type " + std::to_string(static_cast<int>(type)) + " is neither I nor II");
  }
}

void check_weights(std::string_view function, Weights weights) {
  if (weights != Weights::file && weights != Weights::stored) {
    fail(function, "weights " + std::to_string(static_cast<int>(weights)) + " are neither file nor stored");
  }
}

void check_instance_id(const InstanceId& id) {
  check_weight_type("invalid instance", id.type);
  if (id.N < 1)
    fail("invalid instance", "N = " + std::to_string(id.N) + ", but an instance has at least 1 point");
  if (id.tt < 1) {
    fail("invalid instance",
         "tt = " + std::to_string(id.tt) + ", but the instances of a run are numbered from 1");
  }
}

void check_not_null(std::string_view function, const void* pointer, std::string_view what) {
  if (pointer == nullptr) fail(function, std::string(what) + " is null");
}

void check_points(std::string_view function, int N) {
  if (N < 0) fail(function, "N = " + std::to_string(N) + " points");
}

void check_matrix_size(std::string_view function, int N, std::size_t weights) {
  check_points(function, N);
  const auto n = static_cast<std::size_t>(N);
  if (weights != n * n) {
    fail(function,
         "the matrix holds " + std::to_string(weights) + " weights, not N * N for N = " + std::to_string(N));
  }
}

}  // namespace zolt::detail
