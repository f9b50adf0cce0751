// Instance files from Python: reading them into arrays that own the
// reader's memory, and writing them as the zolt command does.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <memory>

#include "bindings.h"
#include "generate.h"
#include "instance_set.h"
#include "zolt/error.h"
#include "zolt/instance_reader.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// The matrix as an N x N array that keeps the reader's buffer alive, with no
// copy: the capsule owns the matrix and frees it with the last view.
template <class T>
py::array owning_array(BasicInstanceMatrix<T>&& read) {
  // The matrix moves to the heap because it has to outlive this call; until the capsule exists,
  // the unique_ptr frees it if something throws.
  auto held = std::make_unique<BasicInstanceMatrix<T>>(std::move(read));
  const auto N = static_cast<py::ssize_t>(held->N);
  // Taken after the move, from the matrix in its final place, since this is the address that the
  // array will use.
  T* data = held->weights.data();
  // From here on the capsule's deleter owns the matrix, so held has to let go of it at once;
  // otherwise it would be freed twice.
  py::capsule owner(held.get(), [](void* p) { delete static_cast<BasicInstanceMatrix<T>*>(p); });
  held.release();
  // Naming owner as the base makes pybind11 wrap the memory; without a base it would copy the
  // elements. The array holds its own reference to the capsule, so the local one may go.
  return py::array_t<T>({N, N}, data, owner);
}

template <class T>
py::array read_as(const InstanceSource& source, const ReadOptions& options) {
  BasicInstanceMatrix<T> m;
  {
    // The inner block ends the release before owning_array runs, since that creates Python objects
    // and needs the GIL.
    const py::gil_scoped_release unlocked;
    read_instance(source, m, options);
  }
  return owning_array(std::move(m));
}

// The element type is a template argument, so the run-time flag chooses between two
// instantiations; both return the untyped py::array.
py::array read(const InstanceSource& source, int copy, int points, bool float32, unsigned threads) {
  ReadOptions options;
  options.copy = copy;
  options.points = points;
  options.threads = threads;
  return float32 ? read_as<float>(source, options) : read_as<double>(source, options);
}

py::array read_file(std::string path, int copy, int points, bool float32, unsigned threads) {
  return read(InstanceSource::file(std::move(path)), copy, points, float32, threads);
}

py::array read_text(const py::buffer& data, std::string name, int copy, int points, bool float32,
                    unsigned threads) {
  const py::buffer_info info = data.request();
  // The view below takes info.size, a count of items, as its length in bytes, which is right only
  // for items of one byte.
  if (info.ndim != 1 || info.itemsize != 1) throw Error("the text must be a buffer of bytes");
  // The text is not copied: it points into the caller's buffer, which info holds until this
  // function returns, after the read is over.
  const std::string_view text(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
  return read(InstanceSource::text(text, std::move(name)), copy, points, float32, threads);
}

void generate(std::string_view type, int N, std::uint32_t seed, std::vector<int> instances,
              std::string folder, std::string prefix, bool replace, bool npy, bool quiet, unsigned jobs) {
  tool::GenerateOptions o;
  o.type = weight_type(type);
  o.N = N;
  o.seed = seed;
  o.instances = std::move(instances);
  o.folder = std::move(folder);
  o.prefix = std::move(prefix);
  o.replace = replace;
  o.npy = npy;
  o.quiet = quiet;
  o.jobs = jobs;
  // By now each argument is a C++ value inside o, so the work touches no Python object while the
  // GIL is released.
  const py::gil_scoped_release unlocked;
  tool::generate(o);
}

}  // namespace

void bind_files(py::module_& m) {
  m.def("read_file", &read_file, py::arg("path"), py::arg("copy"), py::arg("points"), py::arg("float32"),
        py::arg("threads"), "The instance file at `path` as an N x N array (points 0: from the file).");
  m.def("read_text", &read_text, py::arg("data"), py::arg("name"), py::arg("copy"), py::arg("points"),
        py::arg("float32"), py::arg("threads"),
        "The instance text in `data` (bytes); `name` stands for the file in messages.");
  m.def("generate", &generate, py::arg("type"), py::arg("points"), py::arg("seed"), py::arg("instances"),
        py::arg("folder"), py::arg("prefix"), py::arg("replace"), py::arg("npy"), py::arg("quiet"),
        py::arg("jobs"), "Writes instance files as `zolt generate` does.");
  m.def("parse_instances", &tool::parse_instance_set, py::arg("text"),
        "The instance numbers of '7', '1-10' or '1,3,5-7', or None.");
}

}  // namespace zolt::python
