#pragma once
#include <cstdint>

#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"

// Length units. 0 means that no unit was given.
enum TORVUnit : std::int32_t {
  TORV_UNIT_NONE = 0,
  TORV_UNIT_INCH = 1,
  TORV_UNIT_FOOT = 2,
  TORV_UNIT_MICROMETER = 3,
  TORV_UNIT_MILLIMETER = 4,
  TORV_UNIT_CENTIMETER = 5,
  TORV_UNIT_DECIMETER = 6,
  TORV_UNIT_METER = 7,
  TORV_UNIT_KILOMETER = 8,
  TORV_UNIT_YARD = 9,
  TORV_UNIT_MILE = 10,
};

class TORVBASE_EXPORT TORVUnitValue {
 public:
  // Recognises the upper-case English unit names ("MILLIMETER", "INCH", ...), the
  // spelling "MILLIMETRE" and so on, in any letter case. Sets `unit` and succeeds,
  // or fails (TORV_E_INVALIDARG) and leaves `unit` as it was.
  static TORVResult GetUnitFromString(TORVUnit& unit, const TORVString& text);
  // The upper-case name; fails (text empty) for TORV_UNIT_NONE or an unknown value.
  static TORVResult GetUnitAsString(const TORVUnit& unit, TORVString& text);
  // How many millimetres one unit is; 0 for none or an unknown value.
  static double GetMillimetersPerUnit(TORVUnit unit) noexcept;
};
