/*
 * Checks that unit texts are parsed to the right unit and that conversion factors run from the
 * first unit to the second.
 */
#include "tests/host/HostTestSupport.h"
#include "road/TORVEBOMRoadUnits.h"

namespace {

TEST(Units, ParsesUnitNamesAndAbbreviations) {
  struct Case {
    const char* text;
    bool known;
    TORVUnit unit;
  };
  // Case does not matter, so "M" is the metre; unknown and empty texts answer false with no unit.
  const Case cases[] = {{"mm", true, TORV_UNIT_MILLIMETER}, {"MILLIMETER", true, TORV_UNIT_MILLIMETER},
                        {"metre", true, TORV_UNIT_METER},   {"M", true, TORV_UNIT_METER},
                        {"in", true, TORV_UNIT_INCH},       {"Foot", true, TORV_UNIT_FOOT},
                        {"furlong", false, TORV_UNIT_NONE}, {"", false, TORV_UNIT_NONE}};
  for (const Case& c : cases) {
    TORVUnit unit = TORV_UNIT_NONE;
    EXPECT_EQ(TORVEBOMRoadUnits::Parse(c.text, unit), c.known) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
  EXPECT_DOUBLE_EQ(TORVEBOMRoadUnits::Factor(TORV_UNIT_INCH, TORV_UNIT_MILLIMETER), 25.4);
  // Without a known source unit the factor is 1, leaving values unscaled.
  EXPECT_DOUBLE_EQ(TORVEBOMRoadUnits::Factor(TORV_UNIT_NONE, TORV_UNIT_METER), 1.0);
}

}  // namespace
