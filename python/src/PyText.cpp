/*
 * Converts text between the library's UTF-16 strings and Python, with a short path for ASCII.
 */
#include "PyText.h"

namespace torvebompy {

pybind11::str ToPython(const TORVString& text) {
  const char16_t* units = text.data();
  const Py_ssize_t count = text.length();
  char16_t widest = 0;
  // The OR of the units stays below 0x80 exactly when no unit reaches it, so one test after the
  // loop covers the text; empty text gives 0 and takes the ASCII path.
  for (Py_ssize_t i = 0; i < count; ++i) widest |= units[i];
  PyObject* made = nullptr;
  if (widest < 0x80) {
    // Names and identifiers are nearly always ASCII: copy the bytes straight in.
    made = PyUnicode_New(count, 0x7F);
    if (made != nullptr) {
      Py_UCS1* bytes = PyUnicode_1BYTE_DATA(made);
      for (Py_ssize_t i = 0; i < count; ++i) bytes[i] = static_cast<Py_UCS1>(units[i]);
    }
  } else {
    // A fixed order also keeps a leading U+FEFF as a character instead of consuming it as a byte
    // order mark.
    int order = -1;  // the units are in the machine's (little-endian) order
    made = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units), count * 2, "surrogatepass", &order);
  }
  if (made == nullptr) throw pybind11::error_already_set();
  return pybind11::reinterpret_steal<pybind11::str>(made);
}

pybind11::str Utf8ToPython(const std::string& text) {
  PyObject* made = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (made == nullptr) throw pybind11::error_already_set();
  return pybind11::reinterpret_steal<pybind11::str>(made);
}

TORVString FromPython(const std::string& utf8) { return TORVString(utf8.data(), utf8.size(), "UTF-8"); }

}  // namespace torvebompy
