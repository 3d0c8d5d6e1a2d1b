/*
 * Tests the placement matrix of each node in the tree that the finding list carries, and adds what
 * it finds to that same list. A node without a position gets one finding and no matrix test,
 * except the root. For the others, a non-finite value or a singular matrix ends the tests, because
 * the later figures would mean nothing; scale, skew and mirroring are judged only after that.
 */
#include "check/internal/TORVEBOMTransformChecks.h"

#include <cmath>

#include "check/internal/TORVEBOMCodes.h"
#include "check/internal/TORVEBOMFindingList.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
namespace C = TORVEBOMCodes;
// Same order as the stored transform, so index i names m[i].
constexpr const char* kNames[12] = {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "T1", "T2", "T3"};
constexpr double kOrthonormalTolerance = 1e-6;
// A determinant this close to zero leaves no usable placement.
constexpr double kSingular = 1e-12;

double Determinant(const TORVEBOMTransform& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Rows of an orthonormal matrix are unit vectors at right angles: M times its
// transpose is the identity.
double OrthonormalDeviation(const TORVEBOMTransform& m) {
  double deviation = 0.0;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      double dot = 0.0;
      for (std::size_t k = 0; k < 3; ++k) dot += m[row * 3 + k] * m[column * 3 + k];
      // The worst entry counts, not the sum: a uniform scale of 2 gives row products of 4 on the
      // diagonal and a deviation of 3.
      deviation = std::fmax(deviation, std::fabs(dot - (row == column ? 1.0 : 0.0)));
    }
  }
  return deviation;
}

void CheckOne(TORVEBOMFindingList& findings, int node, const TORVEBOMTransform& m) {
  for (std::size_t i = 0; i < 12; ++i) {
    if (!std::isfinite(m[i])) {
      findings.AddForNode(C::kNonFiniteTransform, node, -1,
                          std::string("transform value ") + kNames[i] + " is not finite (" + TORVEBOMNumber(m[i]) + ")");
      return;
    }
  }
  const double determinant = Determinant(m);
  if (std::fabs(determinant) <= kSingular) {
    findings.AddForNode(C::kSingularTransform, node, -1,
                        "singular placement (determinant " + TORVEBOMNumber(determinant) + ")");
    return;
  }
  const double deviation = OrthonormalDeviation(m);
  if (deviation > kOrthonormalTolerance)
    findings.AddForNode(C::kNotOrthonormal, node, -1,
                        "placement is not orthonormal (off by " + TORVEBOMNumber(deviation) + ")");
  // Independent of the test above: diag(-1, 1, 1) is orthonormal and only mirrors, while diag(-2,
  // 1, 1) gets both findings.
  if (determinant < 0.0)
    findings.AddForNode(C::kMirroring, node, -1, "mirroring placement (determinant " + TORVEBOMNumber(determinant) + ")");
}
}  // namespace

void TORVEBOMCheckTransforms(TORVEBOMFindingList& findings) {
  const TORVEBOMAssemblyTree& tree = findings.Tree();
  for (int node = 0; node < tree.GetNodeCount(); ++node) {
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    // The reading gives the root the identity when no Position stands inside it.
    if (!values.hasPosition && node != tree.GetRoot()) {
      findings.AddForNode(C::kNoPlacement, node, -1, "no placement given (no Position element)");
      continue;
    }
    CheckOne(findings, node, values.transform);
  }
}
