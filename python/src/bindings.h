// SPDX-License-Identifier: MIT
// The extension module zolt._core: one binding function per topic, called
// once from the module's initialisation. The Python package checks the
// arguments and gives the functions their documented signatures; these
// bindings trust only what they check themselves.
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

#include "zolt/weight.h"

namespace zolt::python {

void bind_errors(pybind11::module_& m);
void bind_builds(pybind11::module_& m);
void bind_instance(pybind11::module_& m);
void bind_read(pybind11::module_& m);
void bind_generate(pybind11::module_& m);
void bind_verify(pybind11::module_& m);
void bind_subset(pybind11::module_& m);
void bind_stats(pybind11::module_& m);

// "I" or "II"; anything else is a zolt::Error.
WeightType weight_type(std::string_view name);

}  // namespace zolt::python
