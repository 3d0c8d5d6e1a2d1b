#pragma once
#include "platform/base/TORVString.h"
#include "plugins/assembly/TORVEBOMAssemblyVector.h"

class TORVEBOMAssemblyTree;

using TORVEBOMDifferenceList = TORVEBOMAssemblyVector<TORVString>;

// Lists the differences between two assembly trees in lines a person can read, for
// round-trip tests and fuzzers: the unit, every document, reference and node value,
// the shape of the tree and the links, which are compared by what they point to
// (a document by role and identifier, a reference by identifier, a node by its
// path), so that two trees that list the same things in another order of indexes
// still differ only where their lists differ.
class TORVEBOMAssemblyComparison {
 public:
  static constexpr int kDefaultMaxLines = 200;

  TORVEBOMAssemblyComparison() = delete;

  // Empty when the trees are equal. Real numbers (transforms, colours) are equal when
  // they differ by at most `tolerance` (a negative or NaN tolerance counts as 0), two
  // NaNs are equal, and an infinity equals only itself. Nodes are paired by position
  // in the tree; a node's line names it by its path in `a`. Past maxLines lines (no
  // limit when maxLines < 1) a last line says how many more differences there are.
  static TORVEBOMDifferenceList Compare(const TORVEBOMAssemblyTree& a, const TORVEBOMAssemblyTree& b,
                                        double tolerance, int maxLines = kDefaultMaxLines);
  // The lines, each ended by "\n".
  static TORVString Join(const TORVEBOMDifferenceList& lines);
};
