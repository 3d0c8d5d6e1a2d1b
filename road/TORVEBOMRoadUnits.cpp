/*
 * Turns unit names into TORVUnit values and back, and rescales lengths between units by way of
 * their size in millimetres. Reading a name tries the short table first and the library second;
 * giving a name asks the library and falls back to the number. Change works on a tree in place and
 * sets its unit only after the scaling.
 */
#include "road/TORVEBOMRoadUnits.h"

#include <cctype>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {

struct Abbreviation {
  const char* text;
  TORVUnit unit;
};

// Keep the texts in lower case: Parse compares them with lowered input, so an entry such as "MM"
// would match nothing.
constexpr Abbreviation kAbbreviations[] = {
    {"in", TORV_UNIT_INCH},      {"ft", TORV_UNIT_FOOT},       {"um", TORV_UNIT_MICROMETER},
    {"mm", TORV_UNIT_MILLIMETER}, {"cm", TORV_UNIT_CENTIMETER}, {"dm", TORV_UNIT_DECIMETER},
    {"m", TORV_UNIT_METER},       {"km", TORV_UNIT_KILOMETER},  {"yd", TORV_UNIT_YARD},
    {"mi", TORV_UNIT_MILE},
};

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, which a plain char above 127 can
  // be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

std::string TORVEBOMRoadUnits::Name(TORVUnit unit) {
  TORVString name;
  if (TORVUnitValue::GetUnitAsString(unit, name).IsSuccess()) return name.toUTF8();
  return "unit " + std::to_string(static_cast<int>(unit));
}

bool TORVEBOMRoadUnits::Parse(const std::string& text, TORVUnit& unit) {
  for (const Abbreviation& abbreviation : kAbbreviations) {
    if (Lower(text) == abbreviation.text) {
      unit = abbreviation.unit;
      return true;
    }
  }
  return TORVUnitValue::GetUnitFromString(unit, TORVString(text.data(), text.size(), "UTF-8")).IsSuccess();
}

double TORVEBOMRoadUnits::Factor(TORVUnit from, TORVUnit to) {
  double fromMillimetres = TORVUnitValue::GetMillimetersPerUnit(from);
  double toMillimetres = TORVUnitValue::GetMillimetersPerUnit(to);
  // A unit without a positive length gives no ratio, so lengths stay as they are. From inch to
  // millimetre the result is 25.4 / 1 = 25.4.
  if (fromMillimetres <= 0.0 || toMillimetres <= 0.0) return 1.0;
  return fromMillimetres / toMillimetres;
}

void TORVEBOMRoadUnits::Change(TORVEBOMAssemblyTree& tree, TORVUnit unit) {
  const double from = TORVUnitValue::GetMillimetersPerUnit(tree.GetUnit());
  const double to = TORVUnitValue::GetMillimetersPerUnit(unit);
  // Written as !(x > 0.0) so that a NaN is turned away as well.
  if (unit == tree.GetUnit() || !(from > 0.0) || !(to > 0.0)) return;
  const double factor = from / to;
  // Elements 9 to 11 hold the translation; the nine before them carry no length and must not be
  // scaled.
  for (int node = 0; node < tree.GetNodeCount(); ++node)
    for (std::size_t i = 9; i < 12; ++i) tree.GetNode(node)->transform[i] *= factor;
  tree.SetUnit(unit);
}
