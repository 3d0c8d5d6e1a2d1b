#include "Transform.h"

#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "Views.h"

namespace py = pybind11;

namespace torvebompy {

Transform Transform::FromValues(const TORVEBOMTransform& values) noexcept {
  Transform transform;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) transform.rows[row * 4 + column] = values[row * 3 + column];
    transform.rows[row * 4 + 3] = values[9 + row];
  }
  return transform;
}

TORVEBOMTransform Transform::ToValues() const noexcept {
  TORVEBOMTransform values{};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) values[row * 3 + column] = rows[row * 4 + column];
    values[9 + row] = rows[row * 4 + 3];
  }
  return values;
}

namespace {

py::tuple Row(const Transform& transform, int row) {
  return py::make_tuple(transform.At(row, 0), transform.At(row, 1), transform.At(row, 2), transform.At(row, 3));
}

py::tuple Nested(const Transform& transform) { return py::make_tuple(Row(transform, 0), Row(transform, 1), Row(transform, 2)); }

std::vector<double> Numbers(const py::handle& sequence, std::size_t expected, const char* what) {
  std::vector<double> numbers;
  for (py::handle item : py::iter(sequence)) numbers.push_back(py::cast<double>(item));
  if (numbers.size() != expected)
    throw py::value_error(std::string("a transform ") + what + " has " + std::to_string(expected) + " values, not " +
                          std::to_string(numbers.size()));
  return numbers;
}
}  // namespace

TORVEBOMTransform TransformFromPython(const py::handle& value) {
  if (py::isinstance<Transform>(value)) return py::cast<const Transform&>(value).ToValues();
  if (py::isinstance<py::str>(value) || !py::hasattr(value, "__iter__"))
    throw py::type_error("a transform is a 3x4 nested sequence of numbers or twelve numbers V1 to V9, T1 to T3");
  std::vector<py::object> items;
  for (py::handle item : py::iter(value)) items.push_back(py::reinterpret_borrow<py::object>(item));
  if (items.size() == 12) {
    TORVEBOMTransform values{};
    for (std::size_t i = 0; i < 12; ++i) values[i] = py::cast<double>(items[i]);
    return values;
  }
  if (items.size() != 3) throw py::value_error("a transform has 3 rows of 4 values or 12 values, not " + std::to_string(items.size()));
  Transform transform;
  for (std::size_t row = 0; row < 3; ++row) {
    std::vector<double> numbers = Numbers(items[row], 4, "row");
    for (std::size_t column = 0; column < 4; ++column) transform.rows[row * 4 + column] = numbers[column];
  }
  return transform.ToValues();
}

void BindTransform(py::module_& module) {
  py::class_<Transform>(module, "Transform", py::buffer_protocol(), R"(A placement: a 3x4 matrix read as a nested tuple.

Row i holds the three values of the placement's row i (V1 to V3, V4 to V6, V7 to V9 of
the file) and the translation Ti, in the assembly's unit. It behaves as the tuple of its
three row tuples (indexing, iteration, ``len``, equality with nested tuples) and gives
NumPy a 3x4 float64 array: ``numpy.asarray(node.transform)``.)")
      .def_buffer([](Transform& transform) {
        return py::buffer_info(transform.rows.data(), sizeof(double), py::format_descriptor<double>::format(), 2,
                               {3, 4}, {4 * sizeof(double), sizeof(double)}, true);
      })
      .def("__len__", [](const Transform&) { return 3; })
      .def("__getitem__",
           [](const Transform& transform, long long row) { return Row(transform, CheckedIndex(row, 3)); })
      .def("__iter__", [](const Transform& transform) { return py::iter(Nested(transform)); })
      .def("__eq__",
           [](const Transform& transform, const py::object& other) -> py::object {
             if (py::isinstance<Transform>(other)) return py::bool_(transform.rows == py::cast<const Transform&>(other).rows);
             if (!py::isinstance<py::tuple>(other) && !py::isinstance<py::list>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             py::list rows;
             for (py::handle row : other) rows.append(py::isinstance<py::list>(row) ? py::object(py::tuple(py::reinterpret_borrow<py::object>(row)))
                                                        : py::reinterpret_borrow<py::object>(row));
             return py::bool_(Nested(transform).equal(py::tuple(rows)));
           })
      .def("__hash__", [](const Transform& transform) { return py::hash(Nested(transform)); })
      .def("__repr__", [](const Transform& transform) { return "Transform(" + py::repr(Nested(transform)).cast<std::string>() + ")"; })
      .def("__array__",
           [](const Transform& transform, const py::object& dtype) {
             py::object numpy = py::module_::import("numpy");
             py::object array = numpy.attr("array")(py::cast(transform));
             return dtype.is_none() ? array : array.attr("astype")(dtype);
           },
           py::arg("dtype") = py::none(), "A new 3x4 NumPy array of the values.")
      .def(py::pickle([](const Transform& transform) { return py::make_tuple(Nested(transform)); },
                      [](const py::tuple& state) { return Transform::FromValues(TransformFromPython(state[0])); }))
      .def_static("identity", [] { return Transform::FromValues(TORVEBOMIdentityTransform()); }, "The identity placement.")
      .def_property_readonly("rows", &Nested, "The nested tuple of the three rows.")
      .def_property_readonly("matrix",
                             [](const Transform& t) {
                               return py::make_tuple(py::make_tuple(t.At(0, 0), t.At(0, 1), t.At(0, 2)),
                                                     py::make_tuple(t.At(1, 0), t.At(1, 1), t.At(1, 2)),
                                                     py::make_tuple(t.At(2, 0), t.At(2, 1), t.At(2, 2)));
                             },
                             "The 3x3 placement, V1 to V9 by rows.")
      .def_property_readonly("translation", [](const Transform& t) { return py::make_tuple(t.At(0, 3), t.At(1, 3), t.At(2, 3)); },
                             "T1, T2, T3 in the assembly's unit.")
      .def_property_readonly("values",
                             [](const Transform& t) {
                               TORVEBOMTransform values = t.ToValues();
                               py::tuple out(12);
                               for (std::size_t i = 0; i < 12; ++i) out[i] = values[i];
                               return out;
                             },
                             "The twelve values in the file's order: V1 to V9, then T1 to T3.");
}

}  // namespace torvebompy
