// SPDX-License-Identifier: MIT
// Instances straight into NumPy arrays that the caller allocated: the
// matrix and the pairs, made with the GIL released.
#include <pybind11/numpy.h>

#include <cstdint>
#include <type_traits>

#include "bindings.h"
#include "interruptible.h"
#include "zolt/error.h"
#include "zolt/instance_fill.h"
#include "zolt/instance_pairs.h"
#include "zolt/interruption.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// The library checks that the id names an instance (zolt::Error if not).
InstanceId instance_id(std::string_view type, int N, std::uint32_t seed, int tt) {
  // The braces follow the order type, points, seed, instance; only the type name is checked at
  // this point.
  return {weight_type(type), N, seed, tt};
}

// An array of exactly element type T (EquivTypes: native byte order),
// viewed as such without a copy.
template <class T>
bool holds(const py::array& a) {
  // With flags 0 the test covers the element type alone. Shape, memory order and writability are
  // checked separately by the callers.
  return py::isinstance<py::array_t<T, 0>>(a);
}
// Takes a new reference to the same array and checks nothing, so holds<T>() must have been true
// first; otherwise the elements would be read and written as the wrong type.
template <class T>
py::array_t<T, 0> view(const py::array& a) {
  return py::reinterpret_borrow<py::array_t<T, 0>>(a);
}

// Gives the raw pointer for a matrix after checking what the pointer cannot carry: N x N shape,
// write access, rows that follow each other without gaps, and alignment. The element type is not
// checked here; fill() settles it with holds<T>(). A transposed view of a C-order matrix has the
// right shape but is refused for its memory order when N is above 1.
template <class T>
T* square_matrix(py::array& out, int N) {
  const auto n = static_cast<py::ssize_t>(N);
  // The number of dimensions is tested first, because asking for shape(1) of a one-dimensional
  // array would raise a different error.
  if (out.ndim() != 2 || out.shape(0) != n || out.shape(1) != n || !out.writeable() ||
      (out.flags() & py::array::c_style) == 0) {
    throw Error("the matrix must be a writable C-contiguous N x N array");
  }
  void* data = out.mutable_data();
  // A view at an odd offset into a byte buffer would make every store misaligned.
  if (reinterpret_cast<std::uintptr_t>(data) % alignof(T) != 0) throw Error("the matrix must be aligned");
  // The memory still belongs to the array, which the argument of fill() keeps alive until the work
  // is done.
  return static_cast<T*>(data);
}

Weights weights_of(bool stored) { return stored ? Weights::stored : Weights::file; }

// The hundredths are the texts; the stored doubles have no such form.
void check_hundredths(bool stored) {
  if (stored) throw Error("int16 holds the file's hundredths; the stored weights have no int16 form");
}

// The pointer is taken while the GIL is held; after the release only raw memory is written.
template <class T>
void fill_as(const InstanceId& id, py::array& out, unsigned jobs, Weights weights) {
  T* matrix = square_matrix<T>(out, id.N);
  interruptible([&] {
    const py::gil_scoped_release unlocked;
    // The int16 overload takes no Weights, so the choice is made at compile time and `weights` is
    // unused for that type.
    if constexpr (std::is_integral_v<T>) {
      fill_instance(id, matrix, jobs);
    } else {
      fill_instance(id, matrix, jobs, weights);
    }
  });
}

// Picks the element type from the array itself. Another type is refused, not converted, since a
// converted copy would leave the caller's own array unfilled.
void fill(std::string_view type, int N, std::uint32_t seed, int tt, py::array out, unsigned jobs,
          bool stored) {
  const InstanceId id = instance_id(type, N, seed, tt);
  if (holds<double>(out)) {
    fill_as<double>(id, out, jobs, weights_of(stored));
  } else if (holds<float>(out)) {
    fill_as<float>(id, out, jobs, weights_of(stored));
  } else if (holds<std::int16_t>(out)) {
    check_hundredths(stored);
    fill_as<std::int16_t>(id, out, jobs, Weights::file);
  } else {
    throw Error("the matrix must hold float64, float32 or int16");
  }
}

// Writes the pairs one by one through accessors that follow each array's stride, so these arrays,
// unlike the matrix, need not be contiguous. The accessors do not check indices: the lengths
// checked in fill_pairs() are what keeps n in range.
template <class W>
void write_pairs(const InstanceId& id, const py::array& i_out, const py::array& j_out, const py::array& w_out,
                 Weights weights) {
  auto i_view = view<std::int32_t>(i_out);
  auto j_view = view<std::int32_t>(j_out);
  auto w_view = view<W>(w_out);
  // The accessors are made before the GIL is released, as making them checks the arrays and can
  // raise.
  auto is = i_view.mutable_unchecked<1>();
  auto js = j_view.mutable_unchecked<1>();
  auto ws = w_view.template mutable_unchecked<1>();
  interruptible([&] {
    const py::gil_scoped_release unlocked;
    py::ssize_t n = 0;
    // The mask makes the stop check run at n = 0, 1048576, 2097152 and so on. A stop leaves the
    // pairs written so far in the arrays.
    const auto put = [&](int i, int j, W w) {
      // A million pairs take a few milliseconds.
      if ((n & 0xFFFFF) == 0) throw_if_stop_requested();
      is(n) = i;
      js(n) = j;
      ws(n) = w;
      ++n;
    };
    if constexpr (std::is_integral_v<W>) {
      for_each_pair_i16(id, put);
    } else {
      // Pairs arrive with double weights in either case; the cast narrows them for float and
      // changes nothing for double.
      for_each_pair(
          id, [&](int i, int j, double w) { put(i, j, static_cast<W>(w)); }, weights);
    }
  });
}

void fill_pairs(std::string_view type, int N, std::uint32_t seed, int tt, py::array i_out, py::array j_out,
                py::array w_out, bool stored) {
  const InstanceId id = instance_id(type, N, seed, tt);
  // For N = 4 each of the three arrays must have exactly 6 elements.
  const auto count = static_cast<py::ssize_t>(pair_count(N));
  for (const py::array* a : {&i_out, &j_out, &w_out}) {
    if (a->ndim() != 1 || a->shape(0) != count || !a->writeable())
      throw Error("the pair arrays must be writable with N(N - 1)/2 elements");
  }
  // The type checks must come before write_pairs(), whose views take the element types on trust.
  if (!holds<std::int32_t>(i_out) || !holds<std::int32_t>(j_out))
    throw Error("the point arrays must hold int32");
  if (holds<double>(w_out)) {
    write_pairs<double>(id, i_out, j_out, w_out, weights_of(stored));
  } else if (holds<float>(w_out)) {
    write_pairs<float>(id, i_out, j_out, w_out, weights_of(stored));
  } else if (holds<std::int16_t>(w_out)) {
    check_hundredths(stored);
    write_pairs<std::int16_t>(id, i_out, j_out, w_out, Weights::file);
  } else {
    throw Error("the weights must be float64, float32 or int16");
  }
}

}  // namespace

void bind_instance(py::module_& m) {
  m.def("fill", &fill, py::arg("type"), py::arg("points"), py::arg("seed"), py::arg("instance"),
        py::arg("out"), py::arg("jobs"), py::arg("stored"),
        "Fills out (N x N, float64, float32 or int16 hundredths, C order) with the instance on `jobs` "
        "threads (0: all): "
        "the file values, or the stored ones.");
  m.def("fill_pairs", &fill_pairs, py::arg("type"), py::arg("points"), py::arg("seed"), py::arg("instance"),
        py::arg("i"), py::arg("j"), py::arg("weight"), py::arg("stored"),
        "Fills three arrays of N(N - 1)/2 elements with the pairs in file order.");
}

}  // namespace zolt::python
