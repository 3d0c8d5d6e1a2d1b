#pragma once
#include <string>

#include "host/Units.h"
#include "platform/base/TORVUnitValue.h"

namespace torvebompy {

// Unit names and abbreviations as the host reads them, and its change of unit.
using ebomhost::ChangeUnit;
using ebomhost::ParseUnit;
// The library's name ("MILLIMETER"); empty for none.
std::string UnitName(TORVUnit unit);

}  // namespace torvebompy
