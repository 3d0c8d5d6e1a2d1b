#pragma once
#include <ostream>

#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// What `ebom show` prints of a tree.
struct ShowSettings {
  // The node whose subtree is shown; -1 for the root.
  int start = -1;
  // Levels below the start that are shown; -1 for all.
  int maxDepth = -1;
  // Unit of the positions printed; TORV_UNIT_NONE for the tree's own.
  TORVUnit unit = TORV_UNIT_NONE;
};

// The structure as an indented tree, one line per instance (what it resolves to,
// position, display values, marks, set names). Deep levels stop indenting and show
// their level, so output stays linear in the tree's size. Walks without recursion.
class TreePrinter {
 public:
  static void Print(const TORVEBOMAssemblyTree& tree, const ShowSettings& settings, std::ostream& out);
  // The line of one node (without indentation and line end).
  static std::string Line(const TORVEBOMAssemblyTree& tree, int node, double factor);
};

}  // namespace ebomhost
