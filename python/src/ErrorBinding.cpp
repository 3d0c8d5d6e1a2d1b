/*
 * Creates the module's two exception classes and translates a RoadFailure thrown in C++ into a
 * Python exception. BindErrors must run before a failure is translated, because Raise uses the
 * class pointers it stores. The failure's kind selects an OSError or its subclass, a ParseError
 * with its position, or the plain Error.
 */
#include "RoadFailure.h"
#include "Views.h"

namespace py = pybind11;

namespace torvebompy {
namespace {
PyObject* g_error = nullptr;
PyObject* g_parseError = nullptr;

void Raise(const RoadFailure& failure) {
  switch (failure.GetKind()) {
    case RoadFailure::Kind::System: {
      // OSError(errno, text, file) gives the subclass for the errno (FileNotFoundError, ...).
      py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(failure.Errno(), failure.what(), failure.File());
      // Raises the type of the object just made, not OSError itself: errno 2 gives
      // FileNotFoundError, so except clauses for the subclass match.
      PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
      return;
    }
    case RoadFailure::Kind::Parse: {
      py::object error = py::reinterpret_borrow<py::object>(g_parseError)(failure.what());
      error.attr("line") = failure.Line();
      error.attr("column") = failure.Column();
      error.attr("file") = failure.File();
      PyErr_SetObject(g_parseError, error.ptr());
      return;
    }
    case RoadFailure::Kind::Other: PyErr_SetString(g_error, failure.what()); return;
  }
}
}  // namespace

void BindErrors(py::module_& module) {
  g_error = PyErr_NewExceptionWithDoc("torvebom.Error",
                                      "A file that cannot be read or written for a reason other than the operating "
                                      "system's (those raise OSError subclasses such as FileNotFoundError).",
                                      PyExc_Exception, nullptr);
  g_parseError = PyErr_NewExceptionWithDoc("torvebom.ParseError",
                                           "A file that is not well-formed XML. ``line`` and ``column`` (from 1) say "
                                           "where, ``file`` which file.",
                                           g_error, nullptr);
  if (g_error == nullptr || g_parseError == nullptr) throw py::error_already_set();
  // add_object takes its own reference, so the global pointers stay valid even if a script deletes
  // the names from the module.
  module.add_object("Error", py::handle(g_error));
  module.add_object("ParseError", py::handle(g_parseError));
  // Defaults on the class let a ParseError made without a position, such as one raised from
  // Python, still answer these attributes.
  py::setattr(py::handle(g_parseError), "line", py::none());
  py::setattr(py::handle(g_parseError), "column", py::none());
  py::setattr(py::handle(g_parseError), "file", py::none());
  py::register_exception_translator([](std::exception_ptr pending) {
    try {
      // An exception of another type is not caught here and leaves the translator, upon which
      // pybind11 tries the next one.
      if (pending) std::rethrow_exception(pending);
    } catch (const RoadFailure& failure) {
      Raise(failure);
    }
  });
}

}  // namespace torvebompy
