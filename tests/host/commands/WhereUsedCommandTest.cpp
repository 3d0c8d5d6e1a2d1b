// ebom where-used as a user runs it, on the press fixture (its part files do not exist:
// every instance is marked missing).
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/host/HostTestSupport.h"

namespace hosttest {
namespace {

const std::string kPress = TORVEBOM_TEST_DATA "/bom/press.xml";
const std::string kPressChanged = TORVEBOM_TEST_DATA "/bom/press_changed.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";

TEST(WhereUsedCommand, PathsAndTotalsAndExitOneForAPartThatIsNotThere) {
  // The first part is named by its file name without the folder, the second by its document name.
  // Three pistons come from two cylinders in Ram.1 and one in Ram.2, each listed with its full
  // path.
  Outcome run = Ebom({"where-used", "--keep-missing", kPress, "piston.prt", "Ram"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "piston.prt: Piston (parts/piston.prt), quantity 3 in 3 instances\n"
            "  Press/Ram.1/Cylinder.1/Piston.1  [missing]\n  Press/Ram.1/Cylinder.2/Piston.1  [missing]\n"
            "  Press/Ram.2/Cylinder.1/Piston.1  [missing]\n"
            "Ram: Ram (assemblies/ram.asm), quantity 2 in 2 instances\n  Press/Ram.1  [missing]\n  Press/Ram.2  [missing]\n");
  Outcome json = Ebom({"where-used", "--format", "json", "--keep-missing", kPress, "Encoder", "Gasket"});
  // Encoder is found and Gasket is not. One unknown part is enough for exit 1, but the output
  // stays complete.
  EXPECT_EQ(json.code, 1);
  // The parts stand in the order of the arguments, so entry 1 is Gasket, present with an empty
  // document list.
  nlohmann::json parts = nlohmann::json::parse(json.out)["parts"];
  EXPECT_EQ(parts[0]["uses"][0], nlohmann::json::parse(R"({"path":"Press/Encoder.1","quantity":1,"uom":"EA","missing":true})"));
  EXPECT_TRUE(parts[1]["documents"].empty());
}

}  // namespace
}  // namespace hosttest
