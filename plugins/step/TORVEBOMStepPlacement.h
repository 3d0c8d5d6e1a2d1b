#pragma once
#include <array>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"
#include "plugins/step/TORVEBOMStepExport.h"

// A placement as STEP carries it: an AXIS2_PLACEMENT_3D with its origin, its axis (the
// z direction) and its reference direction (the x direction). The tree's twelve
// values are the rotation row by row (a point p goes to R p + t), so x is the first
// column of R and z the third.
struct TORVEBOMStepAxes {
  std::array<double, 3> origin{0.0, 0.0, 0.0};
  std::array<double, 3> axis{0.0, 0.0, 1.0};
  std::array<double, 3> refDirection{1.0, 0.0, 0.0};
};

class TORVEBOMSTEP_EXPORT TORVEBOMStepPlacement {
 public:
  TORVEBOMStepPlacement() = delete;

  // The code of what keeps a placement out of STEP, null when it can be written:
  // "T201" a value not finite, "T202" singular, "T203" not orthonormal within 1e-6,
  // "T204" mirroring (the codes of ebom check).
  static const char* Refusal(const TORVEBOMTransform& transform) noexcept;
  static TORVEBOMStepAxes ToAxes(const TORVEBOMTransform& transform) noexcept;
  // Back to twelve values: the directions are made unit vectors, the reference
  // direction is made normal to the axis and y is z x x. False (identity answered)
  // for a zero axis or a reference direction along the axis.
  static bool FromAxes(const TORVEBOMStepAxes& axes, TORVEBOMTransform& transform) noexcept;
  // a after b: the placement that applies b, then a.
  static TORVEBOMTransform Compose(const TORVEBOMTransform& a, const TORVEBOMTransform& b) noexcept;
  // The inverse of a rigid placement (rotation transposed).
  static TORVEBOMTransform InverseRigid(const TORVEBOMTransform& transform) noexcept;
};
