/*
 * Compares the complete text that TreePrinter writes for small trees held in memory, so a change
 * of spacing, order or wording in a line fails here. Each test builds a tree, picks settings and
 * reads the result through Show.
 */
#include <sstream>

#include "tests/host/HostTestSupport.h"
#include "host/output/TreePrinter.h"

namespace {

using namespace hosttest;
using ebomhost::ShowSettings;
using ebomhost::TreePrinter;

std::string Show(const TORVEBOMAssemblyTree& tree, const ShowSettings& settings) {
  std::ostringstream out;
  TreePrinter::Print(tree, settings, out);
  return out.str();
}

TEST(TreePrinter, PrintsOneIndentedLinePerInstanceWithWhatItResolvesTo) {
  EXPECT_EQ(Show(SmallTree(), ShowSettings()),
            "lengths in MILLIMETER\n"
            "Frame [F] -> Frame (frame.asm)\n"
            "  Bolt.1 [Bolt.1] -> Bolt (parts/bolt.prt)  at 1500, 0, 0  layer 2\n"
            "  Housing.1 [Housing.1] -> Housing \"H\" (asm/housing.asm) missing  at 0, 0, 0  [hidden]\n"
            "    Bolt.2 [Bolt.2] -> Bolt (parts/bolt.prt)  at 0, -2.5, 0  colour #FF8000 transparency #80  "
            "config M8  [suppressed]  sets: Torque  BIM sets: Placement\n"
            "  Ghost.1 -> \"Ghost\" not registered  at 0, 0, 0\n");
}

TEST(TreePrinter, DepthPathAndUnitChooseWhatIsShown) {
  TORVEBOMAssemblyTree tree = SmallTree();
  ShowSettings settings;
  settings.maxDepth = 0;
  EXPECT_EQ(Show(tree, settings), "lengths in MILLIMETER\nFrame [F] -> Frame (frame.asm)  (+3 children)\n");

  // A depth of -1 lifts the limit set above. The start node is found by its path from the root and
  // printed without indentation, its children one step in. Offsets are converted to the chosen
  // unit: -2.5 mm becomes -0.0025 m.
  settings.maxDepth = -1;
  settings.start = tree.FindNode(Text("Frame/Housing.1"));
  settings.unit = TORV_UNIT_METER;
  EXPECT_EQ(Show(tree, settings),
            "lengths in METER\n"
            "Housing.1 [Housing.1] -> Housing \"H\" (asm/housing.asm) missing  at 0, 0, 0  [hidden]\n"
            "  Bolt.2 [Bolt.2] -> Bolt (parts/bolt.prt)  at 0, -0.0025, 0  colour #FF8000 transparency #80  "
            "config M8  [suppressed]  sets: Torque  BIM sets: Placement\n");
}

TEST(TreePrinter, DeepLevelsStopIndentingAndSayTheirLevel) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyNode node;
  node.name = Text("L");
  int parent = tree.AddNode(-1, node);
  for (int i = 0; i < 45; ++i) parent = tree.AddNode(parent, node);
  std::vector<std::string> lines = Lines(Show(tree, ShowSettings()));
  // One unit line and 46 nodes make 47 lines, so level n stands at index n + 1. Level 40 gets its
  // full 2 * 40 = 80 spaces; level 45 would need 90, but stays at 80 and names its level instead.
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(lines[41], std::string(80, ' ') + "L  at 0, 0, 0");
  EXPECT_EQ(lines[46], std::string(80, ' ') + "(level 45) L  at 0, 0, 0");
}

}  // namespace
