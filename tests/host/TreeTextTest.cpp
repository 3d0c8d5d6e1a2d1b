#include "HostTestSupport.h"
#include "host/TreeText.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

using namespace hosttest;

TEST(TreeText, ParsesUnitNamesAndAbbreviations) {
  struct Case {
    const char* text;
    bool known;
    TORVUnit unit;
  };
  const Case cases[] = {{"mm", true, TORV_UNIT_MILLIMETER}, {"MILLIMETER", true, TORV_UNIT_MILLIMETER},
                        {"metre", true, TORV_UNIT_METER},   {"M", true, TORV_UNIT_METER},
                        {"in", true, TORV_UNIT_INCH},       {"Foot", true, TORV_UNIT_FOOT},
                        {"furlong", false, TORV_UNIT_NONE}, {"", false, TORV_UNIT_NONE}};
  for (const Case& c : cases) {
    TORVUnit unit = TORV_UNIT_NONE;
    EXPECT_EQ(ebomhost::ParseUnit(c.text, unit), c.known) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
  EXPECT_DOUBLE_EQ(ebomhost::UnitFactor(TORV_UNIT_INCH, TORV_UNIT_MILLIMETER), 25.4);
  EXPECT_DOUBLE_EQ(ebomhost::UnitFactor(TORV_UNIT_NONE, TORV_UNIT_METER), 1.0);
}

// The host shows colours as the writer writes them.
TEST(TreeText, ShowsColoursInTheWritersBytes) {
  const std::array<double, 4> colours[] = {{1, 0, 0, 0},         {0.5, 0.25, 1, 0.98}, {0, 0, 0, 0.5},
                                           {0.2, 0.4, 0.6, 1.0}, {0, 0, 1, -1.0},      {1, 1, 1, 2.0}};
  for (std::array<double, 4> rgba : colours) {
    TORVEBOMAssemblyNode node;
    node.hasColor = true;
    node.rgba = rgba;
    ebomhost::ColourHex(node);
    TORVXMLWriteUtil writer;
    unsigned long argb = writer.GetARGBColorHex(rgba.data());
    char expected[16];
    std::snprintf(expected, sizeof expected, "#%06lX", argb & 0xFFFFFFUL);
    EXPECT_EQ(ebomhost::ColourHex(node), expected);
    if (rgba[3] != 0.0) {
      std::snprintf(expected, sizeof expected, "#%02lX", 255UL - ((argb >> 24) & 0xFFUL));
      EXPECT_EQ(ebomhost::TransparencyHex(node), expected);
    } else {
      EXPECT_EQ(ebomhost::TransparencyHex(node), "");
    }
  }
  EXPECT_EQ(ebomhost::ColourHex(TORVEBOMAssemblyNode()), "");
}

TEST(TreeText, PrintsNumbersShortly) {
  EXPECT_EQ(ebomhost::Number(-0.0), "0");
  EXPECT_EQ(ebomhost::Number(112.0), "112");
  EXPECT_EQ(ebomhost::Number(-0.21), "-0.21");
  EXPECT_EQ(ebomhost::Number(1.0 / 3.0), "0.3333333333");
}

}  // namespace
