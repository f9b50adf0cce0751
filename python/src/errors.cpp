// SPDX-License-Identifier: MIT
// zolt::Error becomes zolt.Error, a ValueError with the library's message;
// a zolt::SystemError becomes the OSError subclass of its errno
// (FileNotFoundError, PermissionError, ...), and a zolt::OutOfMemory a
// MemoryError, with the same message.
#include <exception>

#include "bindings.h"
#include "zolt/error.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// A message names files by the file system's bytes, which need not be
// UTF-8: they come back as os.fsdecode() gives a name.
py::object message_of(const std::exception& e) {
  return py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(e.what()));
}

}  // namespace

void bind_errors(py::module_& m) {
  static py::exception<Error> error(m, "Error", PyExc_ValueError);
  error.doc() = "A call that zolt cannot carry out: a wrong argument, or a file that is not an instance.";
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const SystemError& e) {
      // OSError(errno, text) is constructed as the subclass for that errno.
      const py::tuple args = py::make_tuple(e.code(), message_of(e));
      PyErr_SetObject(PyExc_OSError, args.ptr());
    } catch (const OutOfMemory& e) {
      PyErr_SetObject(PyExc_MemoryError, message_of(e).ptr());
    } catch (const Error& e) {
      PyErr_SetObject(error.ptr(), message_of(e).ptr());
    }
  });
}

}  // namespace zolt::python
