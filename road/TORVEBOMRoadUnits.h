#pragma once
#include <string>

#include "platform/base/TORVUnitValue.h"
#include "road/TORVEBOMRoadExport.h"

class TORVEBOMAssemblyTree;

// Unit names as the front ends read and show them, and the change of a tree's unit.
class TORVEBOMROAD_EXPORT TORVEBOMRoadUnits {
 public:
  TORVEBOMRoadUnits() = delete;

  // The library's unit name ("MILLIMETER"); "unit <n>" for a value without a name.
  static std::string Name(TORVUnit unit);
  // A unit name in any letter case ("millimeter", "METRE") or an abbreviation ("mm",
  // "in"); false, `unit` untouched, for anything else.
  static bool Parse(const std::string& text, TORVUnit& unit);
  // What a length in `from` is multiplied by to give it in `to`; 1 when either is none.
  static double Factor(TORVUnit from, TORVUnit to);
  // Lengths of `tree` from its unit into `unit`: translations scaled, unit set. Unchanged
  // for none, or for a unit whose length is not known.
  static void Change(TORVEBOMAssemblyTree& tree, TORVUnit unit);
};
