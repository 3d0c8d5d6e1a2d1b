#pragma once
#include <string>
#include <vector>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"

namespace ebomhost {

// What a CAD system would refuse in a placement (V1 to V9, row by row, then the
// translation): a value that is not finite, a singular matrix, one that is not
// orthonormal within 1e-6, one that mirrors (negative determinant). One sentence per
// problem; a singular matrix is not also reported as not orthonormal.
class TransformCheck {
 public:
  static constexpr double kOrthonormalTolerance = 1e-6;
  static std::vector<std::string> Problems(const TORVEBOMTransform& transform);
  static double Determinant(const TORVEBOMTransform& transform);
};

}  // namespace ebomhost
