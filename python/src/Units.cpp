/*
 * Looks up a unit's library name and returns it as UTF-8.
 */
#include "Units.h"

namespace torvebompy {

std::string UnitName(TORVUnit unit) {
  TORVString name;
  if (TORVUnitValue::GetUnitAsString(unit, name).IsFailure()) return std::string();
  return name.toUTF8();
}

}  // namespace torvebompy
