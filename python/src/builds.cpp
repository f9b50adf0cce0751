// SPDX-License-Identifier: MIT
// What names instances: the four fixed builds, file names, weight texts.
#include <pybind11/stl.h>

#include "bindings.h"
#include "zolt/file_names.h"
#include "zolt/fixed_builds.h"
#include "zolt/instance_pairs.h"
#include "zolt/weight_text.h"

namespace py = pybind11;

namespace zolt::python {

// Registers the Python functions that list the fixed builds and that name or format things without
// touching a file. Type names come in as text and go through weight_type(), which throws
// zolt::Error for an unknown one before the library call is made. Results go back as plain Python
// values, with an empty optional becoming None.
void bind_builds(py::module_& m) {
  m.def(
      "builds",
      [] {
        py::list out;
        for (const Build& b : kBuilds) {
          const std::string_view prefix = file_prefix(b.type);
          py::list files;
          // Instance numbers run from 1 to kInstancesPerRun inclusive, so the list has one name
          // per instance of the run, in order.
          for (int tt = 1; tt <= kInstancesPerRun; ++tt) files.append(instance_file_name(prefix, tt, b.N));
          out.append(py::make_tuple(b.program, type_name(b.type), b.N, b.seed, prefix, py::tuple(files)));
        }
        return out;
      },
      "The fixed builds as (program, type, points, seed, prefix, files) tuples.");
  m.def(
      "fixed_seed",
      [](std::string_view type, int N) -> std::optional<std::uint32_t> {
        // Two kinds of miss stay apart here: an unknown type name raises, while a known type with
        // no fixed build of N points gives None.
        const auto build = find_build(weight_type(type), N);
        if (!build) return std::nullopt;
        return build->seed;
      },
      py::arg("type"), py::arg("points"), "The seed of the fixed build of this type and size, or None.");
  m.def(
      "file_prefix", [](std::string_view type) { return file_prefix(weight_type(type)); }, py::arg("type"),
      "'QORI' or 'QORII'.");
  m.def(
      "instance_file_name",
      [](std::string_view prefix, std::string_view type, int N, std::uint32_t seed, int tt,
         std::string_view extension) {
        return instance_file_name(prefix, {weight_type(type), N, seed, tt}, extension);
      },
      py::arg("prefix"), py::arg("type"), py::arg("points"), py::arg("seed"), py::arg("instance"),
      py::arg("extension"),
      "prefix, instance, '_', points, '-s' and the seed unless a fixed build's, extension.");
  m.def("pair_count", &pair_count, py::arg("points"), "N(N - 1)/2.");
  m.def("weight_text", &weight_text, py::arg("weight"), "The weight as an instance file writes it.");
}

}  // namespace zolt::python
