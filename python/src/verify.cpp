// SPDX-License-Identifier: MIT
// zolt.verify: a file against the instance its name or the caller tells.
#include "verify.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bindings.h"
#include "files/standard_streams.h"
#include "interruptible.h"
#include "zolt/error.h"
#include "zolt/verify_file.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// The command's option names in its messages, as this module's keywords.
std::string with_keywords(std::string message) {
  for (const auto& [option, keyword] : {std::pair<std::string_view, std::string_view>{"--type", "type="},
                                        {"--points", "points="},
                                        {"--instance", "instance="},
                                        {"--seed", "seed="}}) {
    // The search resumes at the replaced spot, and the loop ends because no keyword contains its
    // option: "--seed 5, --seed 6" becomes "seed= 5, seed= 6".
    for (auto at = message.find(option); at != std::string::npos; at = message.find(option, at))
      message.replace(at, option.size(), keyword);
  }
  return message;
}

// What `name` holds, an instance or a part of one ("X.txt.part-2-of-3"),
// from the name and what the caller gave.
tool::Expected expected_of(const std::string& name, const std::optional<std::string>& type,
                           std::optional<int> N, std::optional<int> tt, std::optional<std::uint32_t> seed,
                           const std::optional<std::string>& prefix) {
  tool::VerifyOverrides o;
  // Outside the try, so an error about the type itself reaches the caller with its wording
  // unchanged.
  if (type) o.type = weight_type(*type);
  o.N = N;
  o.tt = tt;
  o.seed = seed;
  o.prefix = prefix;
  try {
    return tool::expected_of(name, o);
  } catch (const SystemError&) {
    // This handler must stay ahead of the one for Error, which would replace the exception with a
    // plain Error and lose its type and error number.
    throw;
  } catch (const Error& e) {
    throw Error(with_keywords(e.what()));
  }
}

// The message may quote a name in the file system's bytes, UTF-8 or not.
py::tuple verdict(const VerifyResult& r) {
  // Python's file system decoding carries undecodable bytes through as surrogates, where the
  // default string conversion would raise. The call returns a new reference, hence the steal.
  const auto message = py::reinterpret_steal<py::object>(
      PyUnicode_DecodeFSDefaultAndSize(r.message.data(), static_cast<py::ssize_t>(r.message.size())));
  return py::make_tuple(r.ok, r.copies, message);
}

py::tuple verify_path(const std::string& path, const std::optional<std::string>& type, std::optional<int> N,
                      std::optional<int> tt, std::optional<std::uint32_t> seed,
                      const std::optional<std::string>& prefix, unsigned threads, std::uint64_t zstd_memory) {
  // Worked out before the file is opened, so a name that contradicts the arguments or tells too
  // little fails without any reading.
  const tool::Expected expected = expected_of(path, type, N, tt, seed, prefix);
  open_standard_streams();
  VerifyResult r;
  interruptible([&] {
    // Released inside the callable, so `interruptible` itself is entered and left with the lock
    // held, and `verdict` can create Python objects afterwards. The result comes out through the
    // captured `r`.
    const py::gil_scoped_release unlocked;
    r = tool::verify_expected(InstanceSource::file(path).zstd_memory(zstd_memory), expected, threads, {});
  });
  return verdict(r);
}

py::tuple verify_text(const py::buffer& data, const std::string& name, const std::optional<std::string>& type,
                      std::optional<int> N, std::optional<int> tt, std::optional<std::uint32_t> seed,
                      const std::optional<std::string>& prefix, unsigned threads, std::uint64_t zstd_memory) {
  // `name` serves twice: it tells what the bytes should hold, and it labels the source made from
  // them.
  const tool::Expected expected = expected_of(name, type, N, tt, seed, prefix);
  const py::buffer_info info = data.request();
  // `info.size` counts items, so one-byte items make it a length in bytes.
  if (info.ndim != 1 || info.itemsize != 1) throw Error("the text must be a buffer of bytes");
  // The text is not copied. `info` stays in scope until after the verification, which keeps the
  // buffer held while other Python threads run.
  const std::string_view text(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
  VerifyResult r;
  interruptible([&] {
    const py::gil_scoped_release unlocked;
    r = tool::verify_expected(InstanceSource::text(text, name).zstd_memory(zstd_memory), expected, threads,
                              {});
  });
  return verdict(r);
}

}  // namespace

// No argument has a default, so the Python caller passes each one, with None for what the name
// should tell. The names bind by position and must follow the order of the C++ parameters.
void bind_verify(py::module_& m) {
  m.def("verify_path", &verify_path, py::arg("path"), py::arg("type"), py::arg("points"), py::arg("instance"),
        py::arg("seed"), py::arg("prefix"), py::arg("threads"), py::arg("zstd_memory"),
        "(ok, copies, message) for the file at `path`; None: told by its name.");
  m.def("verify_text", &verify_text, py::arg("data"), py::arg("name"), py::arg("type"), py::arg("points"),
        py::arg("instance"), py::arg("seed"), py::arg("prefix"), py::arg("threads"), py::arg("zstd_memory"),
        "(ok, copies, message) for the bytes in `data`, named `name`.");
}

}  // namespace zolt::python
