// ebom convert as a person runs it: a written file that converts to the same bytes.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";
const std::string kBuilding = TORVEBOM_EXAMPLES "/building/building.xml";

TEST(EbomConvert, WritesAFileThatConvertsToTheSameBytes) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket");
  Outcome once = Ebom({"convert", folder + "/bracket.xml", folder + "/once.xml"});
  ASSERT_EQ(once.code, 0) << once.err;
  EXPECT_EQ(once.out, "");
  EXPECT_EQ(once.err, "");
  Outcome twice = Ebom({"convert", folder + "/once.xml", folder + "/twice.xml"});
  ASSERT_EQ(twice.code, 0) << twice.err;
  EXPECT_EQ(ReadBytes(folder + "/once.xml"), ReadBytes(folder + "/twice.xml"));
  EXPECT_EQ(ReadBytes(folder + "/once.xml"), ReadBytes(kBracket));
  // Only the two outputs were added: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 5);

  Outcome metres = Ebom({"convert", "--unit", "METER", folder + "/bracket.xml", folder + "/metres.xml"});
  ASSERT_EQ(metres.code, 0) << metres.err;
  const std::string text = ReadBytes(folder + "/metres.xml");
  EXPECT_NE(text.find("<Root Name=\"Bracket\" Identifier=\"Bracket\" Unit=\"METER\">"), std::string::npos);
  EXPECT_NE(text.find("<T1>           0.100000000000000</T1>"), std::string::npos);
}

TEST(EbomConvert, VerbosityDecidesWhichOfTheLibrarysMessagesAreShown) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_TEST_DATA "/reader", "reader");
  const std::string noUnit = folder + "/root_without_unit.xml";
  std::ofstream(noUnit) << "<E-BOM>\n<Document Name=\"A\" Identifier=\"a\" FilePath=\"a.asm\">\n<Structure>\n"
                           "<Root Name=\"A\"><Child Name=\"B\"/></Root>\n</Structure>\n</Document>\n</E-BOM>\n";
  Outcome normal = Ebom({"convert", noUnit, scratch / "out.xml"});
  EXPECT_EQ(normal.code, 0);
  // Fired by both prescans of the header and by the load; shown once.
  EXPECT_EQ(normal.err, "ebom: warning: XML file does not contain unit information, assuming unit as MILLIMETER\n");
  // The prescan misses a Unit on the Root tag's second line, the load reads it: the
  // prescan's warning is not shown, the header's update is, when verbose.
  const std::string secondLine = folder + "/unit_on_second_line.xml";
  Outcome contradicted = Ebom({"convert", secondLine, scratch / "out.xml"});
  EXPECT_EQ(contradicted.code, 0);
  EXPECT_EQ(contradicted.err, "");
  Outcome twoUnits = Ebom({"show", "-v", folder + "/two_units.xml"});
  EXPECT_NE(twoUnits.err.find("ebom: info: The file's unit is METER, not INCH as the prescan found: the header "
                              "record now says METER\n"),
            std::string::npos)
      << twoUnits.err;
  Outcome quiet = Ebom({"convert", "-q", noUnit, scratch / "out.xml"});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.err, "");
  Outcome verbose = Ebom({"convert", "-v", noUnit, scratch / "out.xml"});
  EXPECT_EQ(verbose.code, 0);
  EXPECT_NE(verbose.err.find("ebom: info: Current Locale = "), std::string::npos);
  Outcome both = Ebom({"show", "-q", "-v", noUnit});
  EXPECT_EQ(both.code, 2);
}

}  // namespace
