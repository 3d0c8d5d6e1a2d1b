#pragma once
#include <string>

#include "host/Units.h"
#include "platform/base/TORVUnitValue.h"

class TORVEBOMAssemblyTree;

namespace torvebompy {

// Unit names and abbreviations as the host reads them.
using ebomhost::ParseUnit;
// The library's name ("MILLIMETER"); empty for none.
std::string UnitName(TORVUnit unit);
// Scales the tree's translations from its unit into `unit` and sets it.
void ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit);

}  // namespace torvebompy
