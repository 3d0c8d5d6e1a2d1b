#pragma once
#include <pybind11/pybind11.h>

#include <string>

#include "platform/base/TORVString.h"

namespace torvebompy {

// A Python str of the text's UTF-16 units; an unpaired surrogate is kept as the lone
// code point (Python's "surrogatepass"), so no text of the file is lost.
pybind11::str ToPython(const TORVString& text);
// A Python str of UTF-8 bytes; a byte that is no UTF-8 becomes U+FFFD.
pybind11::str Utf8ToPython(const std::string& text);
// The UTF-16 text of a Python str.
TORVString FromPython(const std::string& utf8);

}  // namespace torvebompy
