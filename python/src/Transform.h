#pragma once
#include <pybind11/pybind11.h>

#include <array>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"

namespace torvebompy {

// A placement as Python sees it: a 3x4 matrix, row i holding V(3i+1) to V(3i+3) and
// the translation Ti, kept in that row order so that NumPy reads it through the
// buffer protocol without a copy.
struct Transform {
  std::array<double, 12> rows{};

  static Transform FromValues(const TORVEBOMTransform& values) noexcept;
  TORVEBOMTransform ToValues() const noexcept;
  double At(int row, int column) const noexcept { return rows[static_cast<std::size_t>(row * 4 + column)]; }
};

// A transform from a Transform, a 3x4 nested sequence (or NumPy array) or twelve values
// in the file's order (V1 to V9, T1 to T3); raises ValueError or TypeError otherwise.
TORVEBOMTransform TransformFromPython(const pybind11::handle& value);

}  // namespace torvebompy
