/*
 * Builds, multiplies and tests 4x4 matrices in which row r of column c sits at c * 4 + r.
 * FromTransform is the one place where the tree's row order is turned into columns and lengths
 * become metres; the other methods take matrices already in that form.
 */
#include "plugins/gltf/internal/TORVEBOMGltfPlacement.h"

#include <cmath>

namespace {
// Columns of the linear part at right angles within this share of their lengths.
constexpr double kRightAngle = 1e-6;
// A column shorter than this share of the longest leaves no direction to keep.
constexpr double kCollapsed = 1e-12;
}  // namespace

// t[1], row 0 and column 1, lands at index 4. Only the translation is scaled, since the linear
// part has no unit: t[9] = 1500 at 0.001 metres per unit gives 1.5 at index 12.
TORVEBOMGltfMatrix TORVEBOMGltfPlacement::FromTransform(const TORVEBOMTransform& t, double metresPerUnit) noexcept {
  return {t[0], t[3], t[6], 0.0,  //
          t[1], t[4], t[7], 0.0,  //
          t[2], t[5], t[8], 0.0,  //
          t[9] * metresPerUnit, t[10] * metresPerUnit, t[11] * metresPerUnit, 1.0};
}

TORVEBOMGltfMatrix TORVEBOMGltfPlacement::Identity() noexcept {
  return {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
}

TORVEBOMGltfMatrix TORVEBOMGltfPlacement::Multiply(const TORVEBOMGltfMatrix& a, const TORVEBOMGltfMatrix& b) noexcept {
  TORVEBOMGltfMatrix product{};
  for (std::size_t column = 0; column < 4; ++column)
    for (std::size_t row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (std::size_t k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      product[column * 4 + row] = sum;
    }
  return product;
}

// The order matters: the angle test needs column lengths that are finite and not zero, so those
// are settled first.
TORVEBOMGltfPlacement::Fit TORVEBOMGltfPlacement::Check(const TORVEBOMGltfMatrix& m) noexcept {
  for (double value : m)
    if (!std::isfinite(value)) return Fit::kNotFinite;
  double length[3];
  double longest = 0.0;
  for (std::size_t c = 0; c < 3; ++c) {
    length[c] = std::sqrt(m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] + m[c * 4 + 2] * m[c * 4 + 2]);
    longest = std::fmax(longest, length[c]);
  }
  // Finite values can still overflow when squared, 1e200 for one.
  if (!std::isfinite(longest)) return Fit::kNotFinite;
  // Measured against the longest column, so an even scale of 0.001 passes. An all-zero matrix
  // fails, because 0 > 0 is false.
  for (double l : length)
    if (!(l > kCollapsed * longest) || l == 0.0) return Fit::kNotTrs;
  for (std::size_t a = 0; a < 3; ++a)
    for (std::size_t b = a + 1; b < 3; ++b) {
      const double dot = m[a * 4] * m[b * 4] + m[a * 4 + 1] * m[b * 4 + 1] + m[a * 4 + 2] * m[b * 4 + 2];
      // The dot product over both lengths is the cosine of the angle. Columns (1,0,0) and
      // (0.1,1,0) give about 0.1 and count as sheared.
      if (std::fabs(dot) > kRightAngle * length[a] * length[b]) return Fit::kNotTrs;
    }
  return Fit::kFits;
}

bool TORVEBOMGltfPlacement::IsIdentity(const TORVEBOMGltfMatrix& matrix) noexcept {
  return matrix == Identity();
}

