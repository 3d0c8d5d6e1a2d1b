/*
 * Converts between a transform (nine rotation values by rows, then the translation) and an origin
 * with two directions, and chains and inverts such transforms. The directions are the third and
 * first columns of the rotation; the second is not stored but worked out again, which is possible
 * only for a right-handed rotation without scale. Refusal tests for exactly that, so it belongs
 * before ToAxes and InverseRigid.
 */
#include "plugins/step/TORVEBOMStepPlacement.h"

#include <cmath>

namespace {
// An absolute bound, since the rows are expected to have length 1.
constexpr double kOrthonormalTolerance = 1e-6;
constexpr double kSingular = 1e-12;

double Determinant(const TORVEBOMTransform& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

double Length(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
}  // namespace

// Gives the code of the first test that fails, or null when the transform can be written as axes.
// All zeros give T202, a scale by 2 gives T203 (a row times itself is 4), and T204 is left for a
// pure mirror.
const char* TORVEBOMStepPlacement::Refusal(const TORVEBOMTransform& m) noexcept {
  for (double value : m)
    if (!std::isfinite(value)) return "T201";
  const double determinant = Determinant(m);
  if (std::fabs(determinant) <= kSingular) return "T202";
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column) {
      double dot = 0.0;
      for (std::size_t k = 0; k < 3; ++k) dot += m[row * 3 + k] * m[column * 3 + k];
      // Each row times itself has to be 1 and times another row 0.
      if (std::fabs(dot - (row == column ? 1.0 : 0.0)) > kOrthonormalTolerance) return "T203";
    }
  if (determinant < 0.0) return "T204";
  return nullptr;
}

// Copies columns without a check; the second column is dropped, so a mirror would come back as a
// rotation.
TORVEBOMStepAxes TORVEBOMStepPlacement::ToAxes(const TORVEBOMTransform& m) noexcept {
  TORVEBOMStepAxes axes;
  axes.origin = {m[9], m[10], m[11]};
  axes.axis = {m[2], m[5], m[8]};
  axes.refDirection = {m[0], m[3], m[6]};
  return axes;
}

// Rebuilds a rotation from directions that need be neither unit length nor at right angles. `m` is
// set to the identity at once and filled in later, so it counts only when the result is true.
bool TORVEBOMStepPlacement::FromAxes(const TORVEBOMStepAxes& axes, TORVEBOMTransform& m) noexcept {
  m = TORVEBOMIdentityTransform();
  std::array<double, 3> z = axes.axis;
  const double zLength = Length(z);
  // Written as a negation so that NaN is refused along with zero.
  if (!(zLength > 0.0) || !std::isfinite(zLength)) return false;
  for (double& v : z) v /= zLength;
  std::array<double, 3> x = axes.refDirection;
  // The part of the reference direction along the axis does not count.
  const double along = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
  // With z = (0,0,1) and x = (1,0,1), `along` is 1 and x becomes (1,0,0).
  if (along != 0.0)
    for (std::size_t i = 0; i < 3; ++i) x[i] -= along * z[i];
  const double xLength = Length(x);
  // Nothing is left when the reference direction is zero or parallel to the axis.
  if (!(xLength > 0.0) || !std::isfinite(xLength)) return false;
  if (xLength != 1.0)
    for (double& v : x) v /= xLength;
  // z cross x, in this order, makes the system right-handed: (0,0,1) and (1,0,0) give (0,1,0).
  const std::array<double, 3> y = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  for (std::size_t row = 0; row < 3; ++row) {
    m[row * 3 + 0] = x[row];
    m[row * 3 + 1] = y[row];
    m[row * 3 + 2] = z[row];
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (!std::isfinite(axes.origin[i])) return false;
    m[9 + i] = axes.origin[i];
  }
  return true;
}

// Applies b first, then a. If a turns 90 degrees about z and moves by (10,0,0), and b moves by
// (1,0,0), the result's translation is (10,1,0).
TORVEBOMTransform TORVEBOMStepPlacement::Compose(const TORVEBOMTransform& a, const TORVEBOMTransform& b) noexcept {
  TORVEBOMTransform out{};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      double sum = 0.0;
      for (std::size_t k = 0; k < 3; ++k) sum += a[row * 3 + k] * b[k * 3 + column];
      out[row * 3 + column] = sum;
    }
    double t = a[9 + row];
    for (std::size_t k = 0; k < 3; ++k) t += a[row * 3 + k] * b[9 + k];
    out[9 + row] = t;
  }
  return out;
}

// The transpose is the inverse only for a rotation without scale or shear. The translation is the
// old one turned back and negated, so it needs the transposed part filled in first.
TORVEBOMTransform TORVEBOMStepPlacement::InverseRigid(const TORVEBOMTransform& m) noexcept {
  TORVEBOMTransform out{};
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column) out[row * 3 + column] = m[column * 3 + row];
  for (std::size_t row = 0; row < 3; ++row) {
    double t = 0.0;
    for (std::size_t k = 0; k < 3; ++k) t -= out[row * 3 + k] * m[9 + k];
    out[9 + row] = t;
  }
  return out;
}
