/*
 * Holds the host's short text for colours and numbers against a reference computed on the spot:
 * the XML writer for colours, printf for numbers. Fixed values cover the edges, and random ones
 * fill the space between them.
 */
#include <random>

#include "tests/host/HostTestSupport.h"
#include "host/output/TreeText.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

using namespace hosttest;

// The host shows colours as the writer writes them.
TEST(TreeText, ShowsColoursInTheWritersBytes) {
  // The fourth values -1.0 and 2.0 lie outside 0 to 1: there too the host must agree with whatever
  // the writer makes of them.
  const std::array<double, 4> colours[] = {{1, 0, 0, 0},         {0.5, 0.25, 1, 0.98}, {0, 0, 0, 0.5},
                                           {0.2, 0.4, 0.6, 1.0}, {0, 0, 1, -1.0},      {1, 1, 1, 2.0}};
  for (std::array<double, 4> rgba : colours) {
    TORVEBOMAssemblyNode node;
    node.hasColor = true;
    node.rgba = rgba;
    TORVEBOMRoadColour::Hex(node);
    TORVXMLWriteUtil writer;
    unsigned long argb = writer.GetARGBColorHex(rgba.data());
    char expected[16];
    std::snprintf(expected, sizeof expected, "#%06lX", argb & 0xFFFFFFUL);
    EXPECT_EQ(TORVEBOMRoadColour::Hex(node), expected);
    if (rgba[3] != 0.0) {
      // Transparency is the complement of the writer's top byte, so a top byte of 255 would show
      // as #00. A fourth value of exactly 0 shows no transparency at all.
      std::snprintf(expected, sizeof expected, "#%02lX", 255UL - ((argb >> 24) & 0xFFUL));
      EXPECT_EQ(TORVEBOMRoadColour::TransparencyHex(node), expected);
    } else {
      EXPECT_EQ(TORVEBOMRoadColour::TransparencyHex(node), "");
    }
  }
  EXPECT_EQ(TORVEBOMRoadColour::Hex(TORVEBOMAssemblyNode()), "");
}

TEST(TreeText, PrintsNumbersShortly) {
  // Here the result departs from "%.10g", which would print "-0", so negative zero is not among
  // the values compared with printf below.
  EXPECT_EQ(ebomhost::Number(-0.0), "0");
  EXPECT_EQ(ebomhost::Number(112.0), "112");
  EXPECT_EQ(ebomhost::Number(-0.21), "-0.21");
  EXPECT_EQ(ebomhost::Number(1.0 / 3.0), "0.3333333333");
}

// Whole and half numbers take a shorter road than the others; every road prints what
// "%.10g" prints, or "%.10e" from 1e15 on.
TEST(TreeText, NumbersAreWhatPrintfShows) {
  // Several values sit where ten significant digits run out: 999999999.5 just fits, while
  // 123456789.25 has eleven and must be rounded.
  std::vector<double> values = {0.5,        -0.5,         1.5,          -595.5,      1072,         -1,
                                999999999,  -999999999,   999999999.5,  1e9,         1e9 + 0.5,    9999999999.0,
                                12345678901.0, 1e15,      -1e15,        2.5e-7,      719.9139482,  1382.140221,
                                4503599627370495.5, 0.25, -0.75,        123456789.25};
  // The fixed seed repeats the same draws on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long long> whole(-2000000000LL, 2000000000LL);
  std::uniform_real_distribution<double> real(-5000.0, 5000.0);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(static_cast<double>(whole(random)));
    values.push_back(static_cast<double>(whole(random)) / 2.0);
    values.push_back(real(random));
  }
  for (double value : values) {
    char expected[48];
    std::snprintf(expected, sizeof expected, std::fabs(value) < 1e15 ? "%.10g" : "%.10e", value);
    ASSERT_EQ(ebomhost::Number(value), expected) << value;
  }
}

}  // namespace
