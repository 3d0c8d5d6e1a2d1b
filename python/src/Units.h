#pragma once
#include <string>

#include "platform/base/TORVUnitValue.h"
#include "road/TORVEBOMRoadUnits.h"

namespace torvebompy {

// Unit names and abbreviations as the host reads them, and the road's change of unit.
inline bool ParseUnit(const std::string& text, TORVUnit& unit) { return TORVEBOMRoadUnits::Parse(text, unit); }
inline void ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit) { TORVEBOMRoadUnits::Change(tree, unit); }
// The library's name ("MILLIMETER"); empty for none.
std::string UnitName(TORVUnit unit);

}  // namespace torvebompy
