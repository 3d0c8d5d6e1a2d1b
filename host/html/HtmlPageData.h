#pragma once
#include <string>

#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;
struct TORVEBOMCheckReport;

namespace ebomhost {

class HtmlJsonWriter;

// What the page says about the file besides its tree.
struct HtmlPageSettings {
  std::string file;  // as given on the command line
  std::string made;  // the date the page was made, as shown
  TORVUnit unit = TORV_UNIT_NONE;  // lengths in this unit; none: the file's own
  bool keptMissing = false;        // read with missing components kept by request
};

// The page's data about the structure, as members of the JSON object being written:
// the header, the documents, the nodes in pre-order as columns (so a million
// instances cost a few numbers and two texts each, and the page finds a subtree as a
// range), the sparse values (rotations, colours, configurations, property sets) as
// lists, and the check's findings with their reasons. `tree` was read with missing
// components kept; `report` is its check.
class HtmlPageData {
 public:
  static void WriteMembers(const TORVEBOMAssemblyTree& tree, const TORVEBOMCheckReport& report,
                           const HtmlPageSettings& settings, HtmlJsonWriter& json);
};

}  // namespace ebomhost
