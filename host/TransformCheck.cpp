/*
 * Judges the nine matrix values and the translation of a placement and answers one sentence per
 * problem. A value that is not finite or a singular matrix ends the check at once, because the
 * later arithmetic would say nothing useful, whereas a placement can be reported both as not
 * orthonormal and as mirroring.
 */
#include "host/TransformCheck.h"

#include <cmath>

#include "host/TreeText.h"

namespace ebomhost {
namespace {
constexpr const char* kNames[12] = {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "T1", "T2", "T3"};
// A determinant this close to zero leaves no usable placement.
constexpr double kSingular = 1e-12;
}  // namespace

double TransformCheck::Determinant(const TORVEBOMTransform& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

std::vector<std::string> TransformCheck::Problems(const TORVEBOMTransform& m) {
  std::vector<std::string> problems;
  for (int i = 0; i < 12; ++i) {
    if (!std::isfinite(m[static_cast<std::size_t>(i)])) {
      problems.push_back(std::string("transform value ") + kNames[i] + " is not finite (" +
                         Number(m[static_cast<std::size_t>(i)]) + ")");
      return problems;
    }
  }
  const double determinant = Determinant(m);
  if (std::fabs(determinant) <= kSingular) {
    problems.push_back("singular placement (determinant " + Number(determinant) + ")");
    return problems;
  }
  // Rows of an orthonormal matrix are unit vectors at right angles: M times its
  // transpose is the identity.
  double deviation = 0.0;
  // Takes the largest distance of any entry of that product from the identity. A uniform scale of
  // 2 gives 4 on the diagonal, a deviation of 3.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k)
        dot += m[static_cast<std::size_t>(row * 3 + k)] * m[static_cast<std::size_t>(column * 3 + k)];
      deviation = std::fmax(deviation, std::fabs(dot - (row == column ? 1.0 : 0.0)));
    }
  }
  if (deviation > kOrthonormalTolerance)
    problems.push_back("placement is not orthonormal (off by " + Number(deviation) + ")");
  // A mirror can be orthonormal: the diagonal 1, 1, -1 has deviation 0 but determinant -1, so the
  // sign needs its own test.
  if (determinant < 0.0) problems.push_back("mirroring placement (determinant " + Number(determinant) + ")");
  return problems;
}

}  // namespace ebomhost
