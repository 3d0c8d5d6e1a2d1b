#pragma once
#include <string>

#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;

namespace torvebompy {

// A unit name of the library in any letter case ("MILLIMETER", "inch") or a usual
// abbreviation ("mm", "in"); false, `unit` untouched, for anything else.
bool ParseUnit(const std::string& text, TORVUnit& unit);
// The library's name ("MILLIMETER"); empty for none.
std::string UnitName(TORVUnit unit);
// Scales the tree's translations from its unit into `unit` and sets it.
void ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit);

}  // namespace torvebompy
