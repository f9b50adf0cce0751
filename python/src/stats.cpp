// SPDX-License-Identifier: MIT
// zolt.stats: the numbers that describe an instance, as a dict for the
// package's Stats.
#include <pybind11/stl.h>

#include <string>
#include <string_view>

#include "bindings.h"
#include "zolt/error.h"
#include "zolt/instance_stats.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// Computes an instance's statistics without the interpreter lock and hands them to Python as a
// dict. Each binding turns its arguments into C++ values and passes a callable to `computed`,
// which runs it unlocked and then has `as_dict` build the Python objects with the lock held again.
// The three entry points differ just in where the instance comes from: its identity, a file or a
// buffer in memory.
py::dict as_dict(const InstanceStats& s) {
  py::dict d;
  d["points"] = s.points;
  d["pairs"] = s.pairs;
  d["copies"] = s.copies;
  d["sum"] = s.sum;
  d["mean"] = s.mean;
  d["standard_deviation"] = s.standard_deviation;
  d["min"] = s.min;
  d["max"] = s.max;
  d["negative_share"] = s.negative_share;
  d["zero_share"] = s.zero_share;
  py::dict quantiles;
  // The keys are Python floats, paired by index with the values, so both arrays must keep the same
  // order.
  for (std::size_t q = 0; q < kStatsQuantiles.size(); ++q)
    quantiles[py::float_(kStatsQuantiles[q])] = s.quantiles[q];
  d["quantiles"] = quantiles;
  return d;
}

template <class Compute>
py::dict computed(const Compute& compute) {
  InstanceStats s;
  {
    // The inner scope ends before `as_dict` runs, because creating Python objects needs the lock.
    // If `compute` throws, unwinding takes the lock back before pybind11 translates the exception.
    const py::gil_scoped_release unlocked;
    s = compute();
  }
  return as_dict(s);
}

ReadOptions read_options(int copy, int points, unsigned threads) {
  ReadOptions o;
  o.copy = copy;
  o.points = points;
  o.jobs = threads;
  return o;
}

}  // namespace

void bind_stats(py::module_& m) {
  m.def(
      "stats_of_instance",
      [](std::string_view type, int N, std::uint32_t seed, int tt) {
        const InstanceId id{weight_type(type), N, seed, tt};
        return computed([&] { return instance_stats(id); });
      },
      py::arg("type"), py::arg("points"), py::arg("seed"), py::arg("instance"),
      "The numbers of an instance, drawn without a file.");
  m.def(
      "stats_of_file",
      [](std::string path, int copy, int points, unsigned threads, std::uint64_t zstd_memory) {
        return computed([&] {
          // This runs unlocked, so it may use only C++ values such as `path`, no Python object.
          return instance_stats(InstanceSource::file(path).zstd_memory(zstd_memory),
                                read_options(copy, points, threads));
        });
      },
      py::arg("path"), py::arg("copy"), py::arg("points"), py::arg("threads"), py::arg("zstd_memory"),
      "The numbers of an instance file.");
  m.def(
      "stats_of_text",
      [](const py::buffer& data, std::string name, int copy, int points, unsigned threads,
         std::uint64_t zstd_memory) {
        const py::buffer_info info = data.request();
        if (info.ndim != 1 || info.itemsize != 1) throw Error("the text must be a buffer of bytes");
        // A view, not a copy: `info` holds the buffer and must outlive the computation.
        const std::string_view text(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
        return computed([&] {
          return instance_stats(InstanceSource::text(text, name).zstd_memory(zstd_memory),
                                read_options(copy, points, threads));
        });
      },
      py::arg("data"), py::arg("name"), py::arg("copy"), py::arg("points"), py::arg("threads"),
      py::arg("zstd_memory"), "The numbers of the instance text in `data` (bytes).");
}

}  // namespace zolt::python
