// ebom diff as a user runs it, on the two revisions of the press fixture.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/host/HostTestSupport.h"

namespace hosttest {
namespace {

const std::string kPress = TORVEBOM_TEST_DATA "/bom/press.xml";
const std::string kPressChanged = TORVEBOM_TEST_DATA "/bom/press_changed.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";

TEST(DiffCommand, ExitCodesAsDiffAndOneLinePerChange) {
  Outcome same = Ebom({"diff", kMachine, kMachine});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "");
  Outcome changed = Ebom({"diff", "--format", "lines", "--keep-missing", kPress, kPressChanged});
  EXPECT_EQ(changed.code, 1) << changed.err;
  EXPECT_EQ(Lines(changed.out), (std::vector<std::string>{
                                     "file Press/Ram.1/Cylinder.1/Seal.1: parts/seal.prt -> parts/seal_v2.prt",
                                     "file Press/Ram.1/Cylinder.1/Seal.2: parts/seal.prt -> parts/seal_v2.prt",
                                     "transform Press/Ram.2/Cylinder.1/Piston.1: 1 0 0 0 1 0 0 0 1 0 0 0 -> 1 0 0 0 1 0 0 0 1 0 5 0",
                                     "file Press/Ram.2/Cylinder.1/Seal.1: parts/seal.prt -> parts/seal_v2.prt",
                                     "file Press/Ram.2/Cylinder.1/Seal.2: parts/seal.prt -> parts/seal_v2.prt",
                                     "moved Press/Ram.2/Cylinder.2 from Press/Ram.1/Cylinder.2",
                                     "file Press/Ram.2/Cylinder.2/Seal.1: parts/seal.prt -> parts/seal_v2.prt",
                                     "file Press/Ram.2/Cylinder.2/Seal.2: parts/seal.prt -> parts/seal_v2.prt",
                                     "added Press/Bolt.2",
                                     "removed Press/Guard.1",
                                 }));
  Outcome tolerant = Ebom({"diff", "--format", "lines", "--keep-missing", "--tolerance", "10", kPress, kPressChanged});
  EXPECT_EQ(Lines(tolerant.out).size(), 9u);  // the 5 mm move is within 10 mm
  Outcome quantities = Ebom({"diff", "--bom", "--format", "json", "--keep-missing", kPress, kPressChanged});
  EXPECT_EQ(quantities.code, 1);
  nlohmann::json changes = nlohmann::json::parse(quantities.out)["changes"];
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0]["kind"], "quantity");
  EXPECT_EQ(changes[0]["before"], 1);
  EXPECT_EQ(changes[0]["after"], 2);
  EXPECT_EQ(changes[1], nlohmann::json::parse(R"({"kind":"removed","path":"Guard","detail":"Guard","before":1,"after":null})"));
}

}  // namespace
}  // namespace hosttest
