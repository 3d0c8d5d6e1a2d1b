#include "Units.h"

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace torvebompy {

std::string UnitName(TORVUnit unit) {
  TORVString name;
  if (TORVUnitValue::GetUnitAsString(unit, name).IsFailure()) return std::string();
  return name.toUTF8();
}

void ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit) {
  const double from = TORVUnitValue::GetMillimetersPerUnit(tree.GetUnit());
  const double to = TORVUnitValue::GetMillimetersPerUnit(unit);
  if (unit == tree.GetUnit() || !(from > 0.0) || !(to > 0.0)) return;
  const double factor = from / to;
  for (int node = 0; node < tree.GetNodeCount(); ++node)
    for (std::size_t i = 9; i < 12; ++i) tree.GetNode(node)->transform[i] *= factor;
  tree.SetUnit(unit);
}

}  // namespace torvebompy
