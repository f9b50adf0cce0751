// SPDX-License-Identifier: MIT
// zolt.read: instance files into arrays that own the reader's memory.
#include <pybind11/numpy.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bindings.h"
#include "files/standard_streams.h"
#include "interruptible.h"
#include "zolt/error.h"
#include "zolt/instance_reader.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// The matrix as an N x N array that keeps the reader's buffer alive, with no
// copy: the capsule owns the matrix and frees it with the last view.
template <class T>
py::array owning_array(BasicInstanceMatrix<T>&& read) {
  auto held = std::make_unique<BasicInstanceMatrix<T>>(std::move(read));
  const auto N = static_cast<py::ssize_t>(held->N);
  T* data = held->weights.data();
  py::capsule owner(held.get(), [](void* p) { delete static_cast<BasicInstanceMatrix<T>*>(p); });
  static_cast<void>(held.release());  // the capsule owns it now
  return py::array_t<T>({N, N}, data, owner);
}

// The matrix, then what was read: the copy, the whole copies, and the
// identity the name gives (type "I", "II" or None, N, seed, instance).
using Read = py::tuple;

template <class T>
Read read_as(const InstanceSource& source, const ReadOptions& options) {
  BasicInstanceMatrix<T> m;
  interruptible([&] {
    const py::gil_scoped_release unlocked;
    read_instance(source, m, options);
  });
  const InstanceIdentity identity = m.identity;
  const int copy = m.copy;
  const int copies = m.copies;
  const py::object type =
      identity.type ? py::object(py::str(std::string(type_name(*identity.type)))) : py::object(py::none());
  const py::object seed = identity.seed ? py::object(py::int_(*identity.seed)) : py::object(py::none());
  const py::object tt = identity.tt ? py::object(py::int_(*identity.tt)) : py::object(py::none());
  return py::make_tuple(owning_array(std::move(m)), copy, copies, type, identity.N, seed, tt);
}

// `dtype`: "float64", "float32" or "int16" (the hundredths).
Read read(const InstanceSource& source, int copy, int points, std::string_view dtype, unsigned threads) {
  ReadOptions options;
  options.copy = copy;
  options.points = points;
  options.jobs = threads;
  if (dtype == "float64") return read_as<double>(source, options);
  if (dtype == "float32") return read_as<float>(source, options);
  if (dtype == "int16") return read_as<std::int16_t>(source, options);
  throw Error("dtype must be float64, float32 or int16, not " + std::string(dtype));
}

Read read_file(std::string path, int copy, int points, std::string_view dtype, unsigned threads,
               std::uint64_t zstd_memory) {
  open_standard_streams();
  return read(InstanceSource::file(std::move(path)).zstd_memory(zstd_memory), copy, points, dtype, threads);
}

Read read_text(const py::buffer& data, std::string name, int copy, int points, std::string_view dtype,
               unsigned threads, std::uint64_t zstd_memory) {
  const py::buffer_info info = data.request();
  if (info.ndim != 1 || info.itemsize != 1) throw Error("the text must be a buffer of bytes");
  const std::string_view text(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
  return read(InstanceSource::text(text, std::move(name)).zstd_memory(zstd_memory), copy, points, dtype,
              threads);
}

}  // namespace

void bind_read(py::module_& m) {
  m.def("read_file", &read_file, py::arg("path"), py::arg("copy"), py::arg("points"), py::arg("dtype"),
        py::arg("threads"), py::arg("zstd_memory"),
        "The instance file at `path` as an N x N array (points 0: from the file).");
  m.def("read_text", &read_text, py::arg("data"), py::arg("name"), py::arg("copy"), py::arg("points"),
        py::arg("dtype"), py::arg("threads"), py::arg("zstd_memory"),
        "The instance text in `data` (bytes); `name` stands for the file in messages.");
}

}  // namespace zolt::python
