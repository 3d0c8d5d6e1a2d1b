#pragma once
#include <pybind11/pybind11.h>

#include <exception>
#include <new>

namespace torvebompy {

// Helpers for the two types made with the C API instead of pybind11 (Node and
// Transform): a walk over a million nodes reads them a million times, and a C getter
// costs a fraction of a bound call.

// Sets the Python error for the exception being handled; call inside a catch block.
inline void SetPythonError() {
  try {
    throw;
  } catch (pybind11::error_already_set& error) {
    error.restore();
  } catch (const pybind11::builtin_exception& error) {
    error.set_error();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
}

// A getter slot around `F(self)`, which answers a new object.
template <class Self, pybind11::object (*F)(const Self&)>
PyObject* Getter(PyObject* self, void*) {
  try {
    return F(*reinterpret_cast<Self*>(self)).release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

// A setter slot around `F(self, value)`; deleting the attribute is refused.
template <class Self, void (*F)(const Self&, pybind11::handle)>
int Setter(PyObject* self, PyObject* value, void*) {
  if (value == nullptr) {
    PyErr_SetString(PyExc_AttributeError, "the attribute cannot be deleted");
    return -1;
  }
  try {
    F(*reinterpret_cast<Self*>(self), pybind11::handle(value));
    return 0;
  } catch (...) {
    SetPythonError();
    return -1;
  }
}

}  // namespace torvebompy
