// SPDX-License-Identifier: MIT
// zolt.generate: instance files written as the zolt command writes them.
#include "generate.h"

#include <pybind11/stl.h>

#include <string>
#include <utility>
#include <vector>

#include "bindings.h"
#include "files/standard_streams.h"
#include "instance_set.h"
#include "interruptible.h"
#include "manifest.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// What generate and manifest_json share: the set and how its text is made.
tool::GenerateOptions set_options(std::string_view type, int N, std::uint32_t seed,
                                  std::vector<int> instances, std::string prefix, unsigned jobs,
                                  std::string_view compress, int level) {
  tool::GenerateOptions o;
  // Throws for an unknown type name, so a bad type stops both callers before any work starts.
  o.type = weight_type(type);
  o.N = N;
  o.seed = seed;
  o.instances = std::move(instances);
  o.prefix = std::move(prefix);
  o.jobs = jobs;
  // Any text other than these two leaves the compression at the default of GenerateOptions and
  // raises nothing, so the spelling has to be checked by the caller.
  if (compress == "zstd") o.compression = TextCompression::zstd;
  if (compress == "gzip") o.compression = TextCompression::gzip;
  o.level = level;
  return o;
}

void generate(std::string_view type, int N, std::uint32_t seed, std::vector<int> instances,
              std::string folder, std::string prefix, bool replace, bool npy, bool stored, bool quiet,
              unsigned jobs, std::string_view compress, int level) {
  // The strings and the vector are moved into the options, which then own all that the work needs;
  // no Python object is used once the GIL is released.
  tool::GenerateOptions o =
      set_options(type, N, seed, std::move(instances), std::move(prefix), jobs, compress, level);
  o.folder = std::move(folder);
  o.replace = replace;
  o.npy = npy;
  o.weights = stored ? Weights::stored : Weights::file;
  o.quiet = quiet;
  open_standard_streams();
  // interruptible() must be entered with the GIL, so the release sits inside the callable. The
  // guard takes the GIL back when the callable ends, also by an exception, before signals are
  // handled and Python errors are raised.
  interruptible([&] {
    const py::gil_scoped_release unlocked;
    tool::generate(o);
  });
}

// The JSON records that zolt manifest --json prints for the same set.
std::string manifest_json(std::string_view type, int N, std::uint32_t seed, std::vector<int> instances,
                          std::string prefix, unsigned jobs, std::string_view compress, int level) {
  // Built by the same set_options() as in generate(), so equal arguments describe the same set.
  // The folder, replace, npy, weights and quiet options keep their defaults.
  const tool::GenerateOptions o =
      set_options(type, N, seed, std::move(instances), std::move(prefix), jobs, compress, level);
  // Declared outside the callable, which returns nothing, and filled through the reference
  // capture.
  std::string json;
  interruptible([&] {
    const py::gil_scoped_release unlocked;
    json = tool::manifest_json(tool::describe_set(o), o);
  });
  // Reached only when the work ran to its end: a stopped or failed call leaves interruptible() by
  // an exception. The conversion to a Python string happens after this, with the GIL held.
  return json;
}

}  // namespace

void bind_generate(py::module_& m) {
  // No argument has a default here, so a caller must pass each one; the names follow the order of
  // the C++ parameters.
  m.def("generate", &generate, py::arg("type"), py::arg("points"), py::arg("seed"), py::arg("instances"),
        py::arg("folder"), py::arg("prefix"), py::arg("replace"), py::arg("npy"), py::arg("stored"),
        py::arg("quiet"), py::arg("jobs"), py::arg("compress"), py::arg("level"),
        "Writes instance files as `zolt generate` does; compress is \"\", \"zstd\" or \"gzip\" (level 0: "
        "its default).");
  m.def("manifest_json", &manifest_json, py::arg("type"), py::arg("points"), py::arg("seed"),
        py::arg("instances"), py::arg("prefix"), py::arg("jobs"), py::arg("compress"), py::arg("level"),
        "The records of `zolt manifest --json` for the files generate would write, as JSON.");
  // Bound directly, without interruptible(), so the parsing runs with the GIL held.
  m.def("parse_instances", &tool::parse_instance_set, py::arg("text"),
        "The instance numbers of '7', '1-10' or '1,3,5-7', or None.");
  m.def("instance_set_problem", &tool::instance_set_problem, py::arg("text"),
        "Why parse_instances(text) gives None, such as 'is out of range: ...'; '' when it does not.");
}

}  // namespace zolt::python
