// SPDX-License-Identifier: MIT
// Subset weights and gains over NumPy matrices: the library's helpers on a
// view of the caller's array, which the gains keep alive.
#include "zolt/subset.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bindings.h"
#include "zolt/error.h"
#include "zolt/subset_score.h"

namespace py = pybind11;

namespace zolt::python {

namespace {

// A C-contiguous N x N float64 or float32 array, viewed without a copy.
using AnyView = std::variant<InstanceView, InstanceViewF32>;

template <class T>
bool holds(const py::array& a) {
  // Flags 0 restrict the test to the element type; view_of checks the layout before it asks.
  return py::isinstance<py::array_t<T, 0>>(a);
}

// The alternative in the returned variant records the element type, and std::visit later picks the
// matching library code. The view holds only a pointer and N, so the array has to outlive it.
AnyView view_of(const py::array& m) {
  // Writability is not asked for, since the views only read the matrix.
  if (m.ndim() != 2 || m.shape(0) != m.shape(1) || (m.flags() & py::array::c_style) == 0)
    throw Error("the matrix must be a C-contiguous N x N array");
  const int N = static_cast<int>(m.shape(0));
  if (holds<double>(m)) return InstanceView(static_cast<const double*>(m.data()), N);
  if (holds<float>(m)) return InstanceViewF32(static_cast<const float*>(m.data()), N);
  throw Error("the matrix must hold float64 or float32");
}

// The view lasts for this one call, during which the caller's array stays alive. The generic
// lambda is compiled once for float64 and once for float32.
double weight(const py::array& m, const std::vector<int>& points) {
  return std::visit([&](auto v) { return subset_weight(v, points); }, view_of(m));
}

// One point entering, one leaving, or both at once (a swap).
double change(const py::array& m, const std::vector<int>& points, std::optional<int> enter,
              std::optional<int> leave) {
  return std::visit(
      [&](auto v) {
        // Both must be tested first, or a swap would be taken for a plain entry. The library takes
        // the leaving point before the entering one, the reverse of this function's parameters.
        if (enter && leave) return subset_weight_change_swapping(v, points, *leave, *enter);
        if (enter) return subset_weight_change_entering(v, points, *enter);
        if (leave) return subset_weight_change_leaving(v, points, *leave);
        throw Error("subset change: give enter=, leave= or both");
      },
      view_of(m));
}

// The gains of a subset over the caller's matrix, which it keeps.
class Gains {
 public:
  // The view is made from matrix_, not from the parameter, which has been moved from by then. The
  // lambda names Any as its return type because std::visit needs the same type from both
  // alternatives.
  Gains(py::array matrix, const std::vector<int>& points)
      : matrix_(std::move(matrix)),
        gains_(std::visit(
            [&](auto v) -> Any { return BasicSubsetGains<typename decltype(v)::value_type>(v, points); },
            view_of(matrix_))) {}

  // Calls f with the gains in their actual element type. f has to return the same type for both
  // alternatives, or std::visit does not compile.
  template <class F>
  auto with(F&& f) {
    return std::visit(std::forward<F>(f), gains_);
  }

  // Every point's gain, as one array: what a search scans for its best
  // move; with `outside`, the members' gains -inf, so that an argmax is
  // the best point to add.
  py::array_t<double> all_gains(bool outside) {
    return with([outside](auto& g) {
      py::array_t<double> out(g.N());
      auto o = out.mutable_unchecked<1>();
      const auto& gains = g.gains();
      const auto& members = g.members();
      for (std::size_t p = 0; p < gains.size(); ++p) {
        o(static_cast<py::ssize_t>(p)) =
            outside && members[p] != 0 ? -std::numeric_limits<double>::infinity() : gains[p];
      }
      return out;
    });
  }

  // A scan's move as (enter, leave, change), None for no point.
  template <class Scan>
  py::tuple best(Scan scan) {
    return with([&](auto& g) {
      const auto move = scan(g);
      const auto point = [](int p) { return p < 0 ? py::object(py::none()) : py::object(py::int_(p)); };
      return py::make_tuple(point(move.enter), point(move.leave), static_cast<double>(move.change));
    });
  }

  py::array_t<int> points() {
    return with([](auto& g) {
      const std::vector<int>& p = g.points();
      // With no base object given, pybind11 copies the data. The result is a snapshot that a later
      // enter, leave or swap does not change.
      return py::array_t<int>(static_cast<py::ssize_t>(p.size()), p.data());
    });
  }

 private:
  using Any = std::variant<SubsetGains, SubsetGainsF32>;
  // Has to stay declared before gains_: members are initialised in this order, and gains_ is built
  // from a view of this array. The reference held here keeps the viewed memory alive as long as
  // the gains.
  py::array matrix_;
  // The constructor settles the alternative by the matrix's element type.
  Any gains_;
};

// A subset file scored on an int16 matrix of hundredths: (points,
// hundredths, numerator, denominator, per-point text).
py::tuple score_file(const py::array& m, const std::string& path) {
  if (m.ndim() != 2 || m.shape(0) != m.shape(1) || (m.flags() & py::array::c_style) == 0 ||
      !holds<std::int16_t>(m)) {
    throw Error("the matrix must be a C-contiguous N x N int16 array of hundredths");
  }
  const InstanceViewI16 view(static_cast<const std::int16_t*>(m.data()), static_cast<int>(m.shape(0)));
  const SubsetScore s = score_subset(view, read_subset_file(path, view.N()));
  return py::make_tuple(s.points, s.hundredths, s.per_point_numerator, s.per_point_denominator,
                        s.per_point_text());
}

// Whether a claim holds: (matches, the true value at the claim's decimals).
py::tuple claim(int points, std::int64_t hundredths, std::int64_t numerator, std::int64_t denominator,
                bool per_point, const std::string& value) {
  SubsetScore s;
  s.points = points;
  s.hundredths = hundredths;
  s.per_point_numerator = numerator;
  s.per_point_denominator = denominator;
  const ClaimCheck c = check_claim(s, per_point ? ScoreQuantity::per_point : ScoreQuantity::weight, value);
  return py::make_tuple(c.matches, c.actual);
}

// "weight=VALUE" or "per-point=VALUE": (per_point, VALUE).
py::tuple parse(const std::string& text) {
  try {
    const Claim c = parse_claim(text);
    return py::make_tuple(c.quantity == ScoreQuantity::per_point, c.value);
  } catch (const Error& e) {
    throw Error(std::string("claim: ") + e.what());
  }
}

}  // namespace

void bind_subset(py::module_& m) {
  m.def("parse_claim", &parse, py::arg("text"));
  m.def("score_file", &score_file, py::arg("matrix"), py::arg("path"));
  m.def("check_claim", &claim, py::arg("points"), py::arg("hundredths"), py::arg("numerator"),
        py::arg("denominator"), py::arg("per_point"), py::arg("value"));
  m.def("subset_weight", &weight, py::arg("matrix"), py::arg("points"));
  m.def("subset_change", &change, py::arg("matrix"), py::arg("points"), py::arg("enter"), py::arg("leave"));
  py::class_<Gains>(m, "SubsetGains")
      .def(py::init<py::array, const std::vector<int>&>(), py::arg("matrix"), py::arg("points"))
      .def_property_readonly("weight", [](Gains& g) { return g.with([](auto& s) { return s.weight(); }); })
      .def_property_readonly("points", &Gains::points)
      .def("__len__", [](Gains& g) { return g.with([](auto& s) { return s.size(); }); })
      .def("__contains__", [](Gains& g, int p) { return g.with([&](auto& s) { return s.contains(p); }); })
      .def("gains", &Gains::all_gains, py::arg("outside"))
      .def("best_entering", [](Gains& g) { return g.best([](auto& s) { return s.best_entering(); }); })
      .def("best_leaving", [](Gains& g) { return g.best([](auto& s) { return s.best_leaving(); }); })
      .def("best_swap", [](Gains& g) { return g.best([](auto& s) { return s.best_swap(); }); })
      .def("gain", [](Gains& g, int p) { return g.with([&](auto& s) { return s.gain(p); }); })
      .def("change_entering",
           [](Gains& g, int p) { return g.with([&](auto& s) { return s.change_entering(p); }); })
      .def("change_leaving",
           [](Gains& g, int p) { return g.with([&](auto& s) { return s.change_leaving(p); }); })
      .def("change_swapping",
           [](Gains& g, int out, int in) {
             return g.with([&](auto& s) { return s.change_swapping(out, in); });
           })
      .def("enter", [](Gains& g, int p) { g.with([&](auto& s) { s.enter(p); }); })
      .def("leave", [](Gains& g, int p) { g.with([&](auto& s) { s.leave(p); }); })
      .def("swap", [](Gains& g, int out, int in) { g.with([&](auto& s) { s.swap(out, in); }); });
}

}  // namespace zolt::python
