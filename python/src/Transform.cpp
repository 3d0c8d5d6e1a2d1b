/*
 * Implements torvebom.Transform, an immutable 3x4 placement that acts as a nested tuple and as a
 * read-only buffer. The object stores rows with the translation in the fourth column, while the
 * library keeps nine matrix values followed by three translations; RowsOf and ValuesOf convert
 * between them. Input from Python goes through TransformFromPython, and new objects come from
 * MakeTransform. BindTransform must run before either, since both use g_type.
 */
#include "Transform.h"

#include <array>
#include <string>
#include <vector>

#include "RawType.h"
#include "Views.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

struct TransformObject {
  // Must come first, because the object is cast between PyObject* and TransformObject*.
  PyObject_HEAD
  std::array<double, 12> rows;  // 3x4, row-major
};

PyTypeObject* g_type = nullptr;
constexpr Py_ssize_t kShape[2] = {3, 4};
// In bytes: a step down one row skips four doubles, a step along a row skips one.
constexpr Py_ssize_t kStrides[2] = {4 * sizeof(double), sizeof(double)};

// For row 1, values[3] to values[5] go to rows[4] to rows[6], and the translation values[10] goes
// to rows[7].
std::array<double, 12> RowsOf(const TORVEBOMTransform& values) {
  std::array<double, 12> rows{};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) rows[row * 4 + column] = values[row * 3 + column];
    rows[row * 4 + 3] = values[9 + row];
  }
  return rows;
}

// The exact inverse of RowsOf; a change to one layout has to be made in both.
TORVEBOMTransform ValuesOf(const std::array<double, 12>& rows) {
  TORVEBOMTransform values{};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) values[row * 3 + column] = rows[row * 4 + column];
    values[9 + row] = rows[row * 4 + 3];
  }
  return values;
}

const TransformObject* AsTransform(PyObject* object) {
  return PyObject_TypeCheck(object, g_type) ? reinterpret_cast<const TransformObject*>(object) : nullptr;
}

py::tuple Row(const TransformObject& t, std::size_t row) {
  return py::make_tuple(t.rows[row * 4], t.rows[row * 4 + 1], t.rows[row * 4 + 2], t.rows[row * 4 + 3]);
}

py::object Rows(const TransformObject& t) { return py::make_tuple(Row(t, 0), Row(t, 1), Row(t, 2)); }

py::object Matrix(const TransformObject& t) {
  auto row = [&](std::size_t r) { return py::make_tuple(t.rows[r * 4], t.rows[r * 4 + 1], t.rows[r * 4 + 2]); };
  return py::make_tuple(row(0), row(1), row(2));
}

py::object Translation(const TransformObject& t) { return py::make_tuple(t.rows[3], t.rows[7], t.rows[11]); }

py::object Values(const TransformObject& t) {
  const TORVEBOMTransform values = ValuesOf(t.rows);
  py::tuple out(12);
  for (std::size_t i = 0; i < 12; ++i) out[i] = values[i];
  return std::move(out);
}

// Reads a row of any iterable kind and checks the count afterwards, so the message can name the
// number found.
std::vector<double> Numbers(py::handle sequence, std::size_t expected) {
  std::vector<double> numbers;
  for (py::handle item : py::iter(sequence)) numbers.push_back(py::cast<double>(item));
  if (numbers.size() != expected)
    throw py::value_error("a transform row has " + std::to_string(expected) + " values, not " + std::to_string(numbers.size()));
  return numbers;
}

// Slots.
void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  // The rows are plain doubles and need no destructor, so the memory is freed at once.
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* New(PyTypeObject*, PyObject* args, PyObject* kwargs) {
  PyObject* rows = nullptr;
  static const char* names[] = {"rows", nullptr};
  // The argument is optional, and rows stays null when it is left out, which selects the identity.
  // On a parse failure Python's error is already set.
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:Transform", const_cast<char**>(names), &rows)) return nullptr;
  try {
    return MakeTransform(rows == nullptr ? TORVEBOMIdentityTransform() : TransformFromPython(rows)).release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

Py_ssize_t Length(PyObject*) { return 3; }

PyObject* Item(PyObject* self, Py_ssize_t row) {
  // Python adds the length to a negative index before calling this slot, so t[-1] arrives as 2.
  // IndexError is what sequence users expect at the end.
  if (row < 0 || row >= 3) {
    PyErr_SetString(PyExc_IndexError, "a transform has rows 0 to 2");
    return nullptr;
  }
  return Row(*AsTransform(self), static_cast<std::size_t>(row)).release().ptr();
}

PyObject* Iterate(PyObject* self) {
  try {
    return py::iter(Rows(*AsTransform(self))).release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

PyObject* Compare(PyObject* self, PyObject* other, int op) {
  if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
  try {
    bool equal = false;
    // Two transforms are compared as doubles, without building Python tuples.
    if (const TransformObject* t = AsTransform(other)) {
      equal = t->rows == AsTransform(self)->rows;
    } else if (PyTuple_Check(other) || PyList_Check(other)) {
      py::list rows;
      // A list does not equal a tuple in Python, so list rows are turned into tuples first; that
      // way [[1, 0, 0, 0], ...] can match as well as nested tuples.
      for (py::handle row : py::reinterpret_borrow<py::object>(other))
        rows.append(PyList_Check(row.ptr()) ? py::object(py::tuple(py::reinterpret_borrow<py::object>(row)))
                                            : py::reinterpret_borrow<py::object>(row));
      equal = Rows(*AsTransform(self)).equal(py::tuple(rows));
    } else {
      Py_RETURN_NOTIMPLEMENTED;
    }
    return py::bool_(op == Py_EQ ? equal : !equal).release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

// Hashes the nested tuple, because Compare lets a transform equal one, and equal objects must
// share a hash.
Py_hash_t Hash(PyObject* self) { return PyObject_Hash(Rows(*AsTransform(self)).ptr()); }

PyObject* Repr(PyObject* self) {
  try {
    return py::str("Transform(" + py::repr(Rows(*AsTransform(self))).cast<std::string>() + ")").release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

int GetBuffer(PyObject* self, Py_buffer* view, int flags) {
  // Writing is refused because the values feed the hash; a change through a buffer would lose the
  // object inside a set or dict. The protocol asks for a null obj on failure.
  if ((flags & PyBUF_WRITABLE) == PyBUF_WRITABLE) {
    PyErr_SetString(PyExc_BufferError, "a transform is read-only");
    view->obj = nullptr;
    return -1;
  }
  auto* t = reinterpret_cast<TransformObject*>(self);
  // The view owns a reference, so the doubles it points to stay alive until the view is released.
  view->obj = Py_NewRef(self);
  view->buf = t->rows.data();
  view->len = sizeof t->rows;
  view->readonly = 1;
  view->itemsize = sizeof(double);
  // The format may be given only when it was asked for; "d" is a C double.
  view->format = (flags & PyBUF_FORMAT) ? const_cast<char*>("d") : nullptr;
  view->ndim = 2;
  view->shape = const_cast<Py_ssize_t*>(kShape);
  view->strides = const_cast<Py_ssize_t*>(kStrides);
  view->suboffsets = nullptr;
  view->internal = nullptr;
  return 0;
}

PyObject* Array(PyObject* self, PyObject* args) {
  PyObject* dtype = Py_None;
  if (!PyArg_ParseTuple(args, "|O:__array__", &dtype)) return nullptr;
  try {
    // NumPy tries the buffer before __array__, so this call reads GetBuffer and does not come back
    // here. The result is a copy that the caller may change.
    py::object array = py::module_::import("numpy").attr("array")(py::handle(self));
    return (dtype == Py_None ? array : array.attr("astype")(py::handle(dtype))).release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

PyObject* Reduce(PyObject* self, PyObject*) {
  try {
    // Unpickling calls the type with the nested rows, so it goes through New and the same checks
    // as a direct call.
    return py::make_tuple(py::handle(reinterpret_cast<PyObject*>(Py_TYPE(self))), py::make_tuple(Rows(*AsTransform(self))))
        .release()
        .ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

// Registered as a static method, so both parameters are unused.
PyObject* Identity(PyObject*, PyObject*) {
  try {
    return MakeTransform(TORVEBOMIdentityTransform()).release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

PyMethodDef kMethods[] = {
    {"__array__", Array, METH_VARARGS, "A new 3x4 NumPy array of the values (of ``dtype`` when given)."},
    {"__reduce__", Reduce, METH_NOARGS, "Pickles as the nested tuple of the rows."},
    {"identity", Identity, METH_NOARGS | METH_STATIC, "The identity placement."},
    {nullptr, nullptr, 0, nullptr}};

using T = TransformObject;
PyGetSetDef kGetSet[] = {
    {"rows", Getter<T, Rows>, nullptr, "The nested tuple of the three rows.", nullptr},
    {"matrix", Getter<T, Matrix>, nullptr, "The 3x3 placement, V1 to V9 by rows.", nullptr},
    {"translation", Getter<T, Translation>, nullptr, "T1, T2, T3 in the assembly's unit.", nullptr},
    {"values", Getter<T, Values>, nullptr, "The twelve values in the file's order: V1 to V9, then T1 to T3.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

constexpr const char* kDoc = R"(Transform(rows=None)

A placement: a 3x4 matrix read as a nested tuple.

Row i holds the three values of the placement's row i (V1 to V3, V4 to V6, V7 to V9 of
the file) and the translation Ti, in the assembly's unit. It behaves as the tuple of its
three row tuples (indexing, iteration, ``len``, equality with nested tuples) and gives
NumPy a 3x4 float64 array without a copy: ``numpy.asarray(node.transform)``. ``rows``
is a 3x4 nested sequence or twelve values V1 to V9, T1 to T3; none: the identity.)";

PyType_Slot kSlots[] = {{Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
                        {Py_tp_new, reinterpret_cast<void*>(New)},
                        {Py_tp_doc, const_cast<char*>(kDoc)},
                        {Py_tp_methods, kMethods},
                        {Py_tp_getset, kGetSet},
                        {Py_tp_iter, reinterpret_cast<void*>(Iterate)},
                        {Py_tp_richcompare, reinterpret_cast<void*>(Compare)},
                        {Py_tp_hash, reinterpret_cast<void*>(Hash)},
                        {Py_tp_repr, reinterpret_cast<void*>(Repr)},
                        {Py_sq_length, reinterpret_cast<void*>(Length)},
                        {Py_sq_item, reinterpret_cast<void*>(Item)},
                        {Py_bf_getbuffer, reinterpret_cast<void*>(GetBuffer)},
                        {0, nullptr}};

PyType_Spec kSpec = {"torvebom.Transform", sizeof(TransformObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, kSlots};
}  // namespace

py::object MakeTransform(const TORVEBOMTransform& values) {
  PyObject* made = g_type->tp_alloc(g_type, 0);
  if (made == nullptr) throw py::error_already_set();
  // Plain assignment is enough, as the array holds doubles and nothing that needs a constructor.
  reinterpret_cast<TransformObject*>(made)->rows = RowsOf(values);
  return py::reinterpret_steal<py::object>(made);
}

TORVEBOMTransform TransformFromPython(py::handle value) {
  // A Transform is copied back directly, without passing its numbers through Python.
  if (const TransformObject* t = AsTransform(value.ptr())) return ValuesOf(t->rows);
  // A str has __iter__ too, so it is refused by name; otherwise its characters would be taken as
  // rows.
  if (py::isinstance<py::str>(value) || !py::hasattr(value, "__iter__"))
    throw py::type_error("a transform is a 3x4 nested sequence of numbers or twelve numbers V1 to V9, T1 to T3");
  // Collected first because the number of items chooses the form, and a generator can be read
  // once.
  std::vector<py::object> items;
  for (py::handle item : py::iter(value)) items.push_back(py::reinterpret_borrow<py::object>(item));
  if (items.size() == 12) {
    TORVEBOMTransform values{};
    // Twelve flat numbers are already in the library's order and are stored as they come.
    for (std::size_t i = 0; i < 12; ++i) values[i] = py::cast<double>(items[i]);
    return values;
  }
  if (items.size() != 3) throw py::value_error("a transform has 3 rows of 4 values or 12 values, not " + std::to_string(items.size()));
  std::array<double, 12> rows{};
  for (std::size_t row = 0; row < 3; ++row) {
    std::vector<double> numbers = Numbers(items[row], 4);
    for (std::size_t column = 0; column < 4; ++column) rows[row * 4 + column] = numbers[column];
  }
  // Rows (1,0,0,5), (0,1,0,6), (0,0,1,7) become 1,0,0,0,1,0,0,0,1,5,6,7.
  return ValuesOf(rows);
}

void BindTransform(py::module_& module) {
  g_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kSpec));
  if (g_type == nullptr) throw py::error_already_set();
  // The module takes its own reference, so g_type stays valid if the name is deleted there.
  module.add_object("Transform", py::handle(reinterpret_cast<PyObject*>(g_type)));
}

}  // namespace torvebompy
