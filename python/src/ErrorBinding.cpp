#include <cstring>

#include "RoadFailure.h"
#include "Views.h"

namespace py = pybind11;

namespace torvebompy {
namespace {
PyObject* g_error = nullptr;
PyObject* g_parseError = nullptr;

// The road's failure as Python's convention has it: a failed call on the file is the
// OSError subclass for its errno (FileNotFoundError, IsADirectoryError, ...), a file
// that is not well-formed a ParseError with where, anything else a torvebom.Error; each
// carries the road's `kind` and the host's `sentence`.
void Raise(const RoadFailure& error) {
  const TORVEBOMRoadFailure& failure = error.Failure();
  py::object raised;
  if (failure.error != 0) {
    // OSError(errno, text, file) gives the subclass for the errno.
    raised = py::reinterpret_borrow<py::object>(PyExc_OSError)(failure.error, std::strerror(failure.error),
                                                              failure.path);
  } else if (failure.line > 0) {
    raised = py::reinterpret_borrow<py::object>(g_parseError)(error.what());
    raised.attr("line") = failure.line;
    raised.attr("column") = failure.column;
    raised.attr("file") = failure.path;
  } else {
    raised = py::reinterpret_borrow<py::object>(g_error)(error.what());
  }
  raised.attr("kind") = TORVEBOMRoadFailureKindName(failure.kind);
  raised.attr("sentence") = error.what();
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(raised.ptr())), raised.ptr());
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
