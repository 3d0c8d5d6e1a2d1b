#pragma once
#include <pybind11/pybind11.h>

#include <string>

#include "plugins/assembly/TORVEBOMAssemblyPropertySets.h"

namespace torvebompy {

// The sets of one kind as {set name: {parameter name: value}}, in the file's order.
// Values are typed by their value type: 2 int, 3 float, 4 bool, others (text, date,
// none) str; a value that does not read as its type stays the file's text. A name
// that occurs twice keeps its first set or value (the later ones only add names).
pybind11::dict PropertiesToPython(const TORVEBOMAssemblyPropertySets& sets, TORVEBOMPropertySetKind kind);

// Sets (or adds) one parameter: a bool as yes/no, an int as integer, a float as real,
// a datetime.date as a date (ISO text), anything else as its str() text. Raises
// MemoryError when the tree cannot grow.
void SetPropertyFromPython(TORVEBOMAssemblyPropertySets& sets, TORVEBOMPropertySetKind kind, const std::string& set,
                           const std::string& name, const pybind11::handle& value);

}  // namespace torvebompy
