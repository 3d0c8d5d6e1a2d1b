#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;
struct TORVEBOMFinding;

namespace ebomhost {

// The whole resolved model as one JSON object (schema in the README), the nodes as a
// flat list linked by index so that neither writing nor reading it needs recursion.
// Streams; non-finite numbers are written as null. With `findings`, a "findings" list
// ends the object. The nodes that `leftOut` names (whole subtrees) are not written and
// the others are numbered as if those were not in the tree, so that a tree read with
// missing components kept can be written as the default reading gives it.
class ModelJsonWriter {
 public:
  static void Write(const TORVEBOMAssemblyTree& tree, const std::string& file, TORVUnit unit, std::ostream& out,
                    const std::vector<TORVEBOMFinding>* findings = nullptr, const std::vector<int>& leftOut = {});
};

}  // namespace ebomhost
