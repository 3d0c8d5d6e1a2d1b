#pragma once
#include <ostream>
#include <string>

#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The whole resolved model as one JSON object (the schema is in the README): file
// and units, documents, references, and the nodes as a flat list (nodes[i] is node
// i) each with its parent and children by index, so that neither writing nor
// reading it needs recursion. Lengths are in `unit` (TORV_UNIT_NONE: the tree's own);
// values that are not finite are written as null. Streams; borrows the tree.
class ModelJsonWriter {
 public:
  static void Write(const TORVEBOMAssemblyTree& tree, const std::string& file, TORVUnit unit, std::ostream& out);
};

}  // namespace ebomhost
