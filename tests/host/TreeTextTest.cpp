/*
 * Compares the host's text for colours and numbers with fixed strings and with the XML writer's
 * own colour value. The writer's result is computed anew for each colour, so the two cannot drift
 * apart unnoticed.
 */
#include "HostTestSupport.h"
#include "host/TreeText.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

using namespace hosttest;

// The host shows colours as the writer writes them.
TEST(TreeText, ShowsColoursInTheWritersBytes) {
  // The fourth values include -1.0 and 2.0, outside 0 to 1, so the host must also follow the
  // writer where it gets such input.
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
    // The mask keeps the lower three bytes, the colour itself; the top byte is compared separately
    // below.
    std::snprintf(expected, sizeof expected, "#%06lX", argb & 0xFFFFFFUL);
    EXPECT_EQ(ebomhost::ColourHex(node), expected);
    if (rgba[3] != 0.0) {
      // The shown transparency is the complement of the writer's top byte: a top byte of 255 is
      // shown as #00. A fourth value of exactly 0 gives no text at all.
      std::snprintf(expected, sizeof expected, "#%02lX", 255UL - ((argb >> 24) & 0xFFUL));
      EXPECT_EQ(ebomhost::TransparencyHex(node), expected);
    } else {
      EXPECT_EQ(ebomhost::TransparencyHex(node), "");
    }
  }
  EXPECT_EQ(ebomhost::ColourHex(TORVEBOMAssemblyNode()), "");
}

TEST(TreeText, PrintsNumbersShortly) {
  // Negative zero loses its sign, whole numbers have no decimal point, and a third is cut to ten
  // significant digits.
  EXPECT_EQ(ebomhost::Number(-0.0), "0");
  EXPECT_EQ(ebomhost::Number(112.0), "112");
  EXPECT_EQ(ebomhost::Number(-0.21), "-0.21");
  EXPECT_EQ(ebomhost::Number(1.0 / 3.0), "0.3333333333");
}

}  // namespace
