// ebom show as a person runs it: the tree, its marks and sets, depth, path and unit.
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

// The machine has two components that cannot be found, so one file shows both readings: dropped
// with a note on stderr, or kept and marked in the tree.
TEST(EbomShow, PrintsTheStructureWithMarksAndSets) {
  Outcome run = Ebom({"show", "--drop-missing", kMachine});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, kMachine + ": 2 of 12 instances dropped: their documents are missing or their files were not "
                                "found; without --drop-missing they are kept and marked\n");
  EXPECT_TRUE(run.Has("lengths in MILLIMETER"));
  EXPECT_TRUE(run.Has("Drive Unit [DriveUnit] -> Drive Unit (drive_unit.asm)"));
  EXPECT_TRUE(run.Has("  Guard.1 [Guard.1] -> Guard (parts/coupling_guard.prt)  at -150, 0, 112  layer 5  "
                      "colour #F2C200  [hidden]"));
  EXPECT_TRUE(run.Has("  Sensor.1 [Sensor.1] -> Sensor (parts/proximity_sensor_m12.prt)  at -150, 45, 140  layer 6  "
                      "config PNP-NO  [suppressed]"));
  EXPECT_TRUE(run.Has("    Cover.1 [Cover.1] -> Cover (parts/gearbox_cover.prt)  at 0, 0, 185  layer 4  "
                      "colour #A8CFE8 transparency #80  sets: Finish"));
  EXPECT_EQ(run.out.find("Encoder.1"), std::string::npos);
  // One line for the unit, one for the root and ten for the instances left of twelve. The kept
  // reading below has two more, hence 14.
  EXPECT_EQ(Lines(run.out).size(), 12u);

  // The default keeps them, marked, and says nothing on stderr; --keep-missing is the same.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"show", kMachine}, std::vector<std::string>{"show", "--keep-missing", kMachine}}) {
    Outcome kept = Ebom(arguments);
    EXPECT_EQ(kept.code, 0);
    EXPECT_EQ(kept.err, "");
    // The two marks differ by cause: a bare "missing" stands for a document that the file itself
    // marks as missing, "file not found" for one whose file is not on disk.
    EXPECT_TRUE(kept.Has("  Encoder.1 [Encoder.1] -> Encoder (parts/encoder_e50.prt) missing  at -330, 0, 112  layer 6"));
    EXPECT_TRUE(kept.Has("  CableGland.1 [CableGland.1] -> CableGland (parts/cable_gland_m20.prt) missing (file not "
                         "found)  at -240, 60, 150  layer 6"));
    EXPECT_EQ(Lines(kept.out).size(), 14u);
  }
  // The two options contradict each other, so this is bad use with exit 2; neither of them wins.
  Outcome both = Ebom({"show", "--keep-missing", "--drop-missing", kMachine});
  EXPECT_EQ(both.code, 2);
}

TEST(EbomShow, DepthPathAndUnitChooseWhatIsShown) {
  // Depth 1 stops below the direct children of the root. Where the tree is cut, the line tells how
  // many children are hidden, six for the gearbox. Lengths are converted as well: -210 mm is
  // printed as -0.21 and 112 mm as 0.112.
  Outcome shallow = Ebom({"show", "--depth", "1", "--unit", "m", kMachine});
  EXPECT_EQ(shallow.code, 0);
  EXPECT_TRUE(shallow.Has("lengths in METER"));
  EXPECT_TRUE(shallow.Has("  Gearbox.1 [Gearbox.1] -> Gearbox (assemblies/gearbox.asm)  at 0, 0, 0  layer 3  "
                          "sets: Service  (+6 children)"));
  EXPECT_TRUE(shallow.Has("  Motor.1 [Motor.1] -> Motor (parts/motor_075kw.prt)  at -0.21, 0, 0.112  layer 2  "
                          "colour #2F5D8A  sets: Installation"));
  EXPECT_EQ(shallow.out.find("Housing.1"), std::string::npos);

  Outcome branch = Ebom({"show", kMachine, "--path", "Drive Unit/Gearbox.1"});
  EXPECT_EQ(branch.code, 0);
  std::vector<std::string> lines = Lines(branch.out);
  // The unit line, the gearbox and its six children. The chosen instance is printed as the top of
  // the tree, without indent, so its children are indented by two spaces only.
  ASSERT_EQ(lines.size(), 8u);
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // the text.
  EXPECT_EQ(lines[1].rfind("Gearbox.1 [Gearbox.1]", 0), 0u);
  EXPECT_EQ(lines[7].rfind("  SightGlass.1 ", 0), 0u);

  // A path that leads nowhere is an error with exit 2, not an empty tree.
  Outcome nowhere = Ebom({"show", kMachine, "--path", "Drive Unit/Nothing.1"});
  EXPECT_EQ(nowhere.code, 2);
  EXPECT_EQ(nowhere.err, "ebom: no instance at the path Drive Unit/Nothing.1 in " + kMachine + "\n");
}

}  // namespace
