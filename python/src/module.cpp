// SPDX-License-Identifier: MIT
#include "bindings.h"
#include "zolt/error.h"
#include "zolt/version.h"

namespace zolt::python {

WeightType weight_type(std::string_view name) {
  if (name == "I") return WeightType::I;
  if (name == "II") return WeightType::II;
  throw Error("unknown weight type '" + std::string(name) + "'; use 'I' or 'II'");
}

}  // namespace zolt::python

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled core of the zolt package; use the functions of zolt itself.";
  m.attr("__version__") = ZOLT_VERSION_STRING;
  zolt::python::bind_errors(m);
  zolt::python::bind_builds(m);
  zolt::python::bind_instance(m);
  zolt::python::bind_read(m);
  zolt::python::bind_generate(m);
  zolt::python::bind_verify(m);
}
