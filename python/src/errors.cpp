// SPDX-License-Identifier: MIT
// zolt::Error becomes zolt.Error, a ValueError with the library's message;
// a zolt::SystemError becomes the OSError subclass of its errno
// (FileNotFoundError, PermissionError, ...), and a zolt::OutOfMemory a
// MemoryError, with the same message. A zolt::ZstdWindowTooLarge says how
// to allow the window in Python's words: zstd_memory=, not the command's
// --memory.
#include <cstdint>
#include <exception>
#include <string>

#include "bindings.h"
#include "zolt/error.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// A message names files by the file system's bytes, which need not be
// UTF-8: they come back as os.fsdecode() gives a name.
py::object message_of(const char* message) {
  return py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(message));
}
py::object message_of(const std::exception& e) { return message_of(e.what()); }

// The largest zstd_memory= (zolt/__init__.py), zstd's largest window.
constexpr std::uint64_t kMaxZstdMemory = std::uint64_t{1} << 31;

// The library's own words where no zstd_memory= allows the window (or the
// frame does not tell it): they name no option.
std::string in_python_words(const ZstdWindowTooLarge& e) {
  if (e.window() == 0 || e.window() > kMaxZstdMemory) return e.what();
  return e.reason() + "; zstd_memory=" + std::to_string(e.window()) + " allows it";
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
    } catch (const ZstdWindowTooLarge& e) {
      PyErr_SetObject(error.ptr(), message_of(in_python_words(e).c_str()).ptr());
    } catch (const Error& e) {
      PyErr_SetObject(error.ptr(), message_of(e).ptr());
    }
  });
}

}  // namespace zolt::python
