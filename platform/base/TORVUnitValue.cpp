/*
 * Looks up length units in one small table that joins each unit code to its name, an optional
 * second spelling and its length in millimetres. All three methods scan that table, so they agree
 * on which units are known.
 */
#include "platform/base/TORVUnitValue.h"

namespace {
struct UnitName {
  TORVUnit unit;
  const char16_t* name;
  const char16_t* otherSpelling;
  double millimeters;
};

constexpr UnitName kUnits[] = {
    {TORV_UNIT_INCH, u"INCH", nullptr, 25.4},
    {TORV_UNIT_FOOT, u"FOOT", nullptr, 304.8},
    {TORV_UNIT_MICROMETER, u"MICROMETER", u"MICROMETRE", 0.001},
    {TORV_UNIT_MILLIMETER, u"MILLIMETER", u"MILLIMETRE", 1.0},
    {TORV_UNIT_CENTIMETER, u"CENTIMETER", u"CENTIMETRE", 10.0},
    {TORV_UNIT_DECIMETER, u"DECIMETER", u"DECIMETRE", 100.0},
    {TORV_UNIT_METER, u"METER", u"METRE", 1000.0},
    {TORV_UNIT_KILOMETER, u"KILOMETER", u"KILOMETRE", 1000000.0},
    {TORV_UNIT_YARD, u"YARD", nullptr, 914.4},
    {TORV_UNIT_MILE, u"MILE", nullptr, 1609344.0},
};
}  // namespace

TORVResult TORVUnitValue::GetUnitFromString(TORVUnit& unit, const TORVString& text) {
  for (const UnitName& entry : kUnits) {
    // Whole names match in any case, so "Metre" is found but "mm" is not. On failure unit keeps
    // its old value.
    if (text.equalsIgnoreCase(TORVString(entry.name)) ||
        (entry.otherSpelling != nullptr && text.equalsIgnoreCase(TORVString(entry.otherSpelling)))) {
      unit = entry.unit;
      return TORV_S_OK;
    }
  }
  return TORV_E_INVALIDARG;
}

TORVResult TORVUnitValue::GetUnitAsString(const TORVUnit& unit, TORVString& text) {
  for (const UnitName& entry : kUnits) {
    if (entry.unit == unit) {
      text = TORVString(entry.name);
      return TORV_S_OK;
    }
  }
  text = TORVString();
  return TORV_E_INVALIDARG;
}

// Two factors convert a length: 2 inches are 2 * 25.4 / 1000 = 0.0508 metres. An unknown unit
// gives 0.0, so test before dividing.
double TORVUnitValue::GetMillimetersPerUnit(TORVUnit unit) noexcept {
  for (const UnitName& entry : kUnits)
    if (entry.unit == unit) return entry.millimeters;
  return 0.0;
}
