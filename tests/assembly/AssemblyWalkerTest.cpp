/*
 * Turns a depth-first walk into a list of readable events and compares it with the expected
 * sequence. Next moves to an Enter or Leave step, and GetStep, GetNode and GetDepth then describe
 * that step until the next call. Once Next returns false, the node is -1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssemblySample.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {
using namespace assembly_test;
using Tree = TORVEBOMAssemblyTree;

// Each event as "+name@depth" (Enter) or "-name@depth" (Leave); `skip` names a node
// whose children are skipped.
std::vector<std::string> Events(const Tree& tree, int start = -1, const char* skip = nullptr) {
  std::vector<std::string> events;
  for (TORVEBOMAssemblyWalker walk(tree, start); walk.Next();) {
    std::string name = Utf8(tree.GetNode(walk.GetNode())->name);
    bool enter = walk.GetStep() == TORVEBOMWalkStep::Enter;
    events.push_back((enter ? "+" : "-") + name + "@" + std::to_string(walk.GetDepth()));
    // The request is made while the walk stands on the Enter step, before Next would go down to
    // the first child.
    if (enter && skip != nullptr && name == skip) walk.SkipChildren();
  }
  return events;
}

TEST(AssemblyWalker, EntersBeforeAndLeavesAfterEachSubtree) {
  Sample s = MakeSample();
  EXPECT_EQ(Events(s.tree), (std::vector<std::string>{"+Drive@0", "+Gearbox.1@1", "+Plate.1@2", "-Plate.1@2",
                                                      "-Gearbox.1@1", "+Plate.2@1", "-Plate.2@1", "-Drive@0"}));
}

TEST(AssemblyWalker, SkipChildrenLeavesTheSubtreeOutButStillLeavesTheNode) {
  Sample s = MakeSample();
  // Skipping ends with the gearbox: its sibling Plate.2 is still visited.
  EXPECT_EQ(Events(s.tree, -1, "Gearbox.1"),
            (std::vector<std::string>{"+Drive@0", "+Gearbox.1@1", "-Gearbox.1@1", "+Plate.2@1", "-Plate.2@1",
                                      "-Drive@0"}));
  EXPECT_EQ(Events(s.tree, -1, "Drive"), (std::vector<std::string>{"+Drive@0", "-Drive@0"}));
}

TEST(AssemblyWalker, AStartNodeBoundsTheWalkToItsSubtree) {
  Sample s = MakeSample();
  // Depth counts from the start node, so Gearbox.1 is at 0 here although its depth in the tree is
  // 1. The walk stops after its Leave step and does not go on to Plate.2.
  EXPECT_EQ(Events(s.tree, s.gearbox),
            (std::vector<std::string>{"+Gearbox.1@0", "+Plate.1@1", "-Plate.1@1", "-Gearbox.1@0"}));
  EXPECT_EQ(Events(s.tree, s.plate2), (std::vector<std::string>{"+Plate.2@0", "-Plate.2@0"}));
}

TEST(AssemblyWalker, AnEmptyTreeOrABadStartGivesNoEvents) {
  Tree empty;
  Sample s = MakeSample();
  // A start of -1 means the root, which the empty tree lacks. The sample has four nodes, so -5 and
  // 99 name none of them.
  for (const auto& [tree, start] : {std::pair<const Tree*, int>{&empty, -1}, {&s.tree, -5}, {&s.tree, 99}}) {
    TORVEBOMAssemblyWalker walk(*tree, start);
    EXPECT_FALSE(walk.Next());
    EXPECT_EQ(walk.GetNode(), -1);
  }
}

TEST(AssemblyWalker, StaysAtTheEndOnceOver) {
  Sample s = MakeSample();
  TORVEBOMAssemblyWalker walk(s.tree, s.plate2);
  EXPECT_TRUE(walk.Next());
  EXPECT_TRUE(walk.Next());
  EXPECT_FALSE(walk.Next());
  EXPECT_FALSE(walk.Next());
  EXPECT_EQ(walk.GetNode(), -1);
}

}  // namespace
