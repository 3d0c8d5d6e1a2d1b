#pragma once
#include <pybind11/pybind11.h>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"

namespace torvebompy {

// torvebom.Transform: a placement as a 3x4 matrix, row i holding V(3i+1) to V(3i+3)
// and the translation Ti, kept in that row order so that NumPy reads it through the
// buffer protocol without a copy.
pybind11::object MakeTransform(const TORVEBOMTransform& values);
// A transform from a Transform, a 3x4 nested sequence (or NumPy array) or twelve values
// in the file's order (V1 to V9, T1 to T3); raises ValueError or TypeError otherwise.
TORVEBOMTransform TransformFromPython(pybind11::handle value);

}  // namespace torvebompy
