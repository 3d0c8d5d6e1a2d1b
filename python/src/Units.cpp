#include "Units.h"

#include <cctype>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace torvebompy {
namespace {
struct Abbreviation {
  const char* text;
  TORVUnit unit;
};

constexpr Abbreviation kAbbreviations[] = {
    {"in", TORV_UNIT_INCH},       {"ft", TORV_UNIT_FOOT},       {"um", TORV_UNIT_MICROMETER},
    {"mm", TORV_UNIT_MILLIMETER}, {"cm", TORV_UNIT_CENTIMETER}, {"dm", TORV_UNIT_DECIMETER},
    {"m", TORV_UNIT_METER},       {"km", TORV_UNIT_KILOMETER},  {"yd", TORV_UNIT_YARD},
    {"mi", TORV_UNIT_MILE},
};
}  // namespace

bool ParseUnit(const std::string& text, TORVUnit& unit) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Abbreviation& abbreviation : kAbbreviations) {
    if (lower == abbreviation.text) {
      unit = abbreviation.unit;
      return true;
    }
  }
  return TORVUnitValue::GetUnitFromString(unit, TORVString(text.data(), text.size(), "UTF-8")).IsSuccess();
}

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
