#pragma once
#include <array>
#include <ostream>
#include <string>

#include "bom/TORVEBOMBomCompare.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// A comparison as `ebom diff` shows it. `counted` tells per section whether it counts
// (--only, --ignore): sections that do not count are left out of the report, and the
// summary names them.
struct ChangeReport {
  std::string a;
  std::string b;
  const TORVEBOMAssemblyTree* treeB = nullptr;
  const TORVEBOMBomComparison* comparison = nullptr;
  std::array<bool, kTORVEBOMBomSectionCount> counted{};
  std::string match;  // "auto", "guid", "identifier", "name"
  double tolerance = 0.0;
  double angleTolerance = 0.0;

  bool Counts(TORVEBOMBomSection section) const { return counted[static_cast<std::size_t>(section)]; }
  // The counted changes per section (quantity: the parts whose quantity changed).
  std::array<int, kTORVEBOMBomSectionCount> Tally() const;
  bool Same() const;
};

// A summary block, then Added, Removed, Quantity changes, Moved/re-placed (renames
// too), Property changes (document changes too), Roll-ups and Notes; texts made safe
// for a terminal.
void WriteChangeText(std::ostream& out, const ChangeReport& report);
// The schema the README documents under "Reviewing a change".
void WriteChangeJson(std::ostream& out, const ChangeReport& report);
// One row per change (kind column first), the header in row 1, texts guarded as the
// BOM's delimited writer guards them.
void WriteChangeDelimited(std::ostream& out, const ChangeReport& report, char separator);

}  // namespace ebomhost
