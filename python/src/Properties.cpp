/*
 * Converts property sets between the library's text parameters, each with a value type number, and
 * Python dicts with typed values. PropertiesToPython reads through Typed, and
 * SetPropertyFromPython writes the same type numbers, so a new type has to be added to both. Both
 * let the first of several equal names win, so a value that was set is the one read back.
 */
#include "Properties.h"

#include "PyText.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

enum ValueType : std::int32_t { kText = 1, kInteger = 2, kReal = 3, kYesNo = 4, kDate = 5 };

// Falls back to the text whenever it does not fit its type: an integer parameter "12" gives 12,
// while "12.5" gives the str "12.5".
py::object Typed(const TORVEBOMAssemblyParam& param) {
  py::str text = ToPython(param.value);
  switch (param.valueType) {
    case kInteger: {
      PyObject* number = PyLong_FromUnicodeObject(text.ptr(), 10);
      if (number != nullptr) return py::reinterpret_steal<py::object>(number);
      // The failed conversion left a Python error set; returning a value with it still pending
      // would make the interpreter raise SystemError.
      PyErr_Clear();
      return std::move(text);
    }
    case kReal: {
      PyObject* number = PyFloat_FromString(text.ptr());
      if (number != nullptr) return py::reinterpret_steal<py::object>(number);
      PyErr_Clear();
      return std::move(text);
    }
    case kYesNo: {
      // Blanks and case are ignored only for the test, so " Yes " gives True, while " Maybe "
      // comes back unchanged.
      const std::string lower = py::str(text.attr("strip")().attr("lower")());
      if (lower == "true" || lower == "yes" || lower == "1") return py::bool_(true);
      if (lower == "false" || lower == "no" || lower == "0") return py::bool_(false);
      return std::move(text);
    }
    case kDate: {
      // Written as Python writes a date (isoformat); any other text stays text.
      try {
        return py::module_::import("datetime").attr("date").attr("fromisoformat")(text);
      } catch (const py::error_already_set&) {
        return std::move(text);
      }
    }
    default: return std::move(text);
  }
}
}  // namespace

py::dict PropertiesToPython(const TORVEBOMAssemblyPropertySets& sets, TORVEBOMPropertySetKind kind) {
  py::dict result;
  for (int i = 0; i < sets.GetCount(kind); ++i) {
    const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, i);
    py::str setName = ToPython(set.name);
    // Sets of one name are merged: {a: 1} followed by {a: 2, b: 3} gives {a: 1, b: 3}.
    py::dict params = result.contains(setName) ? py::dict(result[setName]) : py::dict();
    for (const TORVEBOMAssemblyParam& param : set.params) {
      py::str name = ToPython(param.name);
      if (!params.contains(name)) params[name] = Typed(param);
    }
    result[setName] = params;
  }
  return result;
}

void SetPropertyFromPython(TORVEBOMAssemblyPropertySets& sets, TORVEBOMPropertySetKind kind, const std::string& set,
                           const std::string& name, const py::handle& value) {
  TORVEBOMAssemblyParam param;
  param.name = FromPython(name);
  py::object date = py::module_::import("datetime").attr("date");
  // Has to be tested before int, because Python's bool is a subclass of int and True would
  // otherwise be stored as an integer.
  if (py::isinstance<py::bool_>(value)) {
    param.valueType = kYesNo;
    param.value = TORVString(value.cast<bool>() ? u"true" : u"false");
  } else if (py::isinstance<py::int_>(value)) {
    param.valueType = kInteger;
    param.value = FromPython(py::str(value));
  } else if (py::isinstance<py::float_>(value)) {
    param.valueType = kReal;
    // repr gives the digits needed to read the same float back.
    param.value = FromPython(py::repr(value));
  } else if (py::isinstance(value, date)) {
    param.valueType = kDate;
    param.value = FromPython(py::str(value.attr("isoformat")()));
  } else {
    // Takes whatever is left, None included, which is stored as the text "None".
    param.valueType = kText;
    param.value = FromPython(py::str(value));
  }
  const TORVString setName = FromPython(set);
  int index = -1;
  // Stops at the first set of that name, whose values also take precedence in PropertiesToPython.
  for (int i = 0; i < sets.GetCount(kind) && index < 0; ++i)
    if (sets.GetSet(kind, i)->name.equals(setName)) index = i;
  if (index < 0) index = sets.AddSet(kind, setName);
  if (index < 0) throw std::bad_alloc();
  // The sets object is the caller's own and not const, so its set may be changed.
  auto& params = const_cast<TORVEBOMAssemblyPropertySet*>(sets.GetSet(kind, index))->params;
  for (TORVEBOMAssemblyParam& existing : params) {
    if (existing.name.equals(param.name)) {
      // Replaces the whole parameter, so its type changes with the value: an integer 5 set to
      // "five" becomes text.
      existing = param;
      return;
    }
  }
  if (!sets.AddParam(kind, index, param)) throw std::bad_alloc();
}

}  // namespace torvebompy
