#pragma once
#include <string>

#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The library's unit name ("MILLIMETER"); "unit <n>" for a value without a name.
std::string UnitName(TORVUnit unit);
// A unit name in any letter case ("millimeter", "METRE") or an abbreviation ("mm",
// "in"); false, `unit` untouched, for anything else.
bool ParseUnit(const std::string& text, TORVUnit& unit);
// What a length in `from` is multiplied by to give it in `to`; 1 when either is none.
double UnitFactor(TORVUnit from, TORVUnit to);
// Lengths of `tree` from its unit into `unit`: translations scaled, unit set. Unchanged
// for none, or for a unit whose length is not known.
void ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit);

}  // namespace ebomhost
