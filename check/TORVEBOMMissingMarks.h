#pragma once
#include <string>

#include "check/TORVEBOMCheckExport.h"

class TORVEBOMAssemblyTree;

// Marks the instances whose component is missing, by the link pass's own removal
// rule, on a tree read with missing components kept: every front end then shows them
// as missing instead of losing them. Reads the file system's metadata only.
class TORVEBOMCHECK_EXPORT TORVEBOMMissingMarks {
 public:
  // Sets each node's `missing`; `eBomFile` (UTF-8) is the file the tree was read from.
  // Answers how many instances a reading that drops missing components would leave
  // out, their subtrees included. Throws std::bad_alloc when memory runs out.
  static int Mark(TORVEBOMAssemblyTree& tree, const std::string& eBomFile);
};
