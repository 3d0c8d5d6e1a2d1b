#pragma once
#include "host/HostOptions.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

class HtmlJsonWriter;

// The page's BOM tab as the member "bom" of the JSON object being written: the
// quantity engine's inclusion rules and its flat and consolidated views, rows of typed
// cells as the engine made them. The page only shows and sorts them.
class HtmlBomData {
 public:
  static void WriteMember(const TORVEBOMAssemblyTree& tree, const HostOptions& options, HtmlJsonWriter& json);
};

}  // namespace ebomhost
