#pragma once
#include <ostream>

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The structure as a Graphviz graph: documents as boxes (an instance without one gets
// its own), instances as edges from the parent's box labelled with their identifiers;
// repeated sub-assemblies draw their edges once. Walks without recursion.
class DotWriter {
 public:
  static void Write(const TORVEBOMAssemblyTree& tree, std::ostream& out);
  // `text` as a quoted DOT string.
  static std::string Quoted(const std::string& text);
};

}  // namespace ebomhost
