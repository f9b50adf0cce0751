// SPDX-License-Identifier: MIT
#include "bindings.h"
#include "interruptible.h"
#include "zolt/error.h"
#include "zolt/version.h"

namespace zolt::python {

// Turns a type name into its WeightType for the binding functions, and builds the module they live
// in. Initialisation sets the version and the tuple of type names, lets each topic's bind function
// add its part, and last registers stop_calls_at_exit() to run at the interpreter's exit.
WeightType weight_type(std::string_view name) {
  if (const auto type = weight_type_named(name)) return *type;
  std::string names;
  // The list comes from the table, so the message ends in "use 'I' or 'II'" and follows any change
  // to the names.
  for (const WeightTypeName& t : kWeightTypeNames) {
    names += std::string(names.empty() ? "'" : " or '") + std::string(t.name) + "'";
  }
  throw Error("unknown weight type '" + std::string(name) + "'; use " + names);
}

}  // namespace zolt::python

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled core of the zolt package; use the functions of zolt itself.";
  m.attr("__version__") = ZOLT_VERSION_STRING;
  pybind11::list types;
  for (const zolt::WeightTypeName& t : zolt::kWeightTypeNames) types.append(std::string(t.name));
  m.attr("weight_types") = pybind11::tuple(types);
  zolt::python::bind_errors(m);
  zolt::python::bind_builds(m);
  zolt::python::bind_instance(m);
  zolt::python::bind_read(m);
  zolt::python::bind_generate(m);
  zolt::python::bind_verify(m);
  zolt::python::bind_subset(m);
  zolt::python::bind_stats(m);
  // atexit handlers run before the interpreter stops the daemon threads.
  pybind11::module_::import("atexit").attr("register")(
      pybind11::cpp_function(&zolt::python::stop_calls_at_exit));
}
