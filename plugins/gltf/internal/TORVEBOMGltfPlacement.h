#pragma once
#include <array>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"

// A placement as glTF holds it: a 4x4 matrix in column-major order, the translation in
// metres. The tree's V1 to V9 are the rows of the 3x3 part that turns an instance's
// coordinates into its parent's; T1 to T3 its translation.
using TORVEBOMGltfMatrix = std::array<double, 16>;

class TORVEBOMGltfPlacement {
 public:
  // What glTF cannot take: a value that is not finite, or a linear part that is no
  // rotation times a scale (sheared, or collapsed to a plane). A mirror is fine: glTF
  // reads it as a negative scale.
  enum class Fit { kFits, kNotFinite, kNotTrs };

  static TORVEBOMGltfMatrix FromTransform(const TORVEBOMTransform& transform, double metresPerUnit) noexcept;
  static TORVEBOMGltfMatrix Identity() noexcept;
  // a times b: b's coordinates into a's parent.
  static TORVEBOMGltfMatrix Multiply(const TORVEBOMGltfMatrix& a, const TORVEBOMGltfMatrix& b) noexcept;
  static Fit Check(const TORVEBOMGltfMatrix& matrix) noexcept;
  static Fit Check(const TORVEBOMTransform& transform) noexcept {
    return Check(FromTransform(transform, 1.0));
  }
  static bool IsIdentity(const TORVEBOMGltfMatrix& matrix) noexcept;
  // The instance came without a placement (no Position element; the reading leaves all
  // twelve values 0). Written at its parent's origin and marked so in extras, not
  // refused as collapsed.
  // The root has no Position of its own and is never unplaced.
  static bool IsUnplaced(const TORVEBOMAssemblyNode& node, bool isRoot) noexcept { return !isRoot && !node.hasPosition; }
};
