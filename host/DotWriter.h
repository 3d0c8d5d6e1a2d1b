#pragma once
#include <ostream>

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The structure as a Graphviz graph: each document an instance resolves to is a box
// (missing ones dashed), an instance without a document a box of its own (dotted);
// each instance is an edge from its parent's box to its own, labelled with its
// identifier (dashed when hidden, grey when suppressed). Repeated sub-assemblies
// draw their edges once. Borrows the tree; walks without recursion.
class DotWriter {
 public:
  static void Write(const TORVEBOMAssemblyTree& tree, std::ostream& out);
  // `text` as a quoted DOT string.
  static std::string Quoted(const std::string& text);
};

}  // namespace ebomhost
