/*
 * Checks the Graphviz text that the DOT writer produces for small trees, without running Graphviz.
 * TreeWithRepeats extends the shared SmallTree with repeated instances, and Dot hands a tree and
 * settings to the writer and returns the text, plus the edge count on request. Two tests compare
 * the whole text, so a change of order, spacing or style shows up there; the others look for
 * fragments or call the hint and quoting functions directly.
 */
#include <sstream>

#include "tests/host/HostTestSupport.h"
#include "host/output/DotWriter.h"

namespace {

using namespace hosttest;

std::string Dot(const TORVEBOMAssemblyTree& tree, const ebomhost::DotSettings& settings, int* edges = nullptr) {
  std::ostringstream out;
  const int drawn = ebomhost::DotWriter::Write(tree, out, settings);
  if (edges != nullptr) *edges = drawn;
  return out.str();
}

// SmallTree with a second Bolt.2 under the housing and a second housing instance.
TORVEBOMAssemblyTree TreeWithRepeats() {
  // SmallTree holds nodes 0 to 4: the root, Bolt.1, the housing, Bolt.2 under the housing, and
  // Ghost.1. The additions become 5 (Bolt.2 again), 6 (Housing.2) and 7 (a bolt under Housing.2).
  TORVEBOMAssemblyTree tree = SmallTree();
  TORVEBOMAssemblyNode again = *tree.GetNode(3);
  tree.AddNode(2, again);
  TORVEBOMAssemblyNode housing = *tree.GetNode(2);
  housing.name = housing.identifier = Text("Housing.2");
  const int second = tree.AddNode(0, housing);
  tree.AddNode(second, again);  // its content is drawn where the housing was met first
  return tree;
}

TEST(DotWriter, DrawsOneEdgePerPairOfBoxesWithTheInstanceCount) {
  int edges = 0;
  // Three Bolt.2 nodes lie under the two housings, yet d2 -> d1 counts 2, since only the first
  // housing's content is drawn. Ghost.1 has no document to share a box through, so its box n4
  // takes its number from node 4.
  EXPECT_EQ(Dot(TreeWithRepeats(), ebomhost::DotSettings(), &edges),
            "digraph \"Frame\" {\n"
            "  rankdir=LR;\n"
            "  node [shape=box];\n"
            "  d0 [label=\"Frame\\nframe.asm\"];\n"
            "  d1 [label=\"Bolt\\nparts/bolt.prt\"];\n"
            "  d0 -> d1 [label=\"Bolt.1\"];\n"
            "  d2 [label=\"Housing \\\"H\\\"\\nasm/housing.asm\\n(missing)\", style=dashed, color=red];\n"
            "  d0 -> d2 [label=\"2\u00d7\\nHousing.1, Housing.2\", style=dashed];\n"
            "  d2 -> d1 [label=\"2\u00d7\\nBolt.2, Bolt.2\", color=grey, fontcolor=grey];\n"
            "  n4 [label=\"Ghost.1\\n-> Ghost (not resolved)\", style=dotted];\n"
            "  d0 -> n4 [label=\"Ghost.1\"];\n"
            "}\n");
  EXPECT_EQ(edges, 4);
}

TEST(DotWriter, ManyInstancesOfOnePairAreCountedWithoutNames) {
  TORVEBOMAssemblyTree tree = SmallTree();
  TORVEBOMAssemblyNode bolt = *tree.GetNode(1);
  // Seven copies and the original Bolt.1 make the 8 in the label; at this count the names are
  // dropped, while a pair of two still lists them.
  for (int i = 0; i < 7; ++i) tree.AddNode(0, bolt);
  EXPECT_NE(Dot(tree, ebomhost::DotSettings()).find("  d0 -> d1 [label=\"8\u00d7\"];\n"), std::string::npos);
}

TEST(DotWriter, InstancesDrawsEveryInstanceAsAnEdge) {
  int edges = 0;
  ebomhost::DotSettings settings;
  settings.instances = true;
  // The same label between the same boxes is drawn once.
  EXPECT_EQ(Dot(TreeWithRepeats(), settings, &edges),
            "digraph \"Frame\" {\n"
            "  rankdir=LR;\n"
            "  node [shape=box];\n"
            "  d0 [label=\"Frame\\nframe.asm\"];\n"
            "  d1 [label=\"Bolt\\nparts/bolt.prt\"];\n"
            "  d0 -> d1 [label=\"Bolt.1\"];\n"
            "  d2 [label=\"Housing \\\"H\\\"\\nasm/housing.asm\\n(missing)\", style=dashed, color=red];\n"
            "  d0 -> d2 [label=\"Housing.1\", style=dashed];\n"
            "  d2 -> d1 [label=\"Bolt.2\", color=grey, fontcolor=grey];\n"
            "  n4 [label=\"Ghost.1\\n-> Ghost (not resolved)\", style=dotted];\n"
            "  d0 -> n4 [label=\"Ghost.1\"];\n"
            "  d0 -> d2 [label=\"Housing.2\", style=dashed];\n"
            "}\n");
  // Housing.1 and Housing.2 are now separate edges, one more than the four pairs, while the two
  // equal Bolt.2 edges still count once.
  EXPECT_EQ(edges, 5);
}

TEST(DotWriter, DepthStopsAtALevel) {
  for (bool instances : {false, true}) {
    SCOPED_TRACE(instances);
    ebomhost::DotSettings settings;
    settings.instances = instances;
    settings.maxDepth = 1;
    const std::string text = Dot(TreeWithRepeats(), settings);
    EXPECT_NE(text.find("d0 -> d2"), std::string::npos);
    EXPECT_EQ(text.find("d2 -> d1"), std::string::npos);
    settings.maxDepth = 0;
    // The unresolved box carries "->" in its label too, so this search shows that the Ghost.1 box
    // is gone as well as the edges.
    EXPECT_EQ(Dot(TreeWithRepeats(), settings).find("->"), std::string::npos);
  }
}

TEST(DotWriter, AHintNamesDepthAboveTheReadableSize) {
  // The limit itself still counts as readable; a hint may appear only above it.
  EXPECT_EQ(ebomhost::DotWriter::ScaleHint(ebomhost::DotWriter::kReadableEdges), "");
  const std::string hint = ebomhost::DotWriter::ScaleHint(2000);
  EXPECT_NE(hint.find("2000 edges"), std::string::npos);
  EXPECT_NE(hint.find("--depth"), std::string::npos);
}

TEST(DotWriter, QuotesEverythingItIsGiven) {
  // A line break turns into the two characters \n, which Graphviz shows as a new line in a label,
  // and a tab turns into a space.
  EXPECT_EQ(ebomhost::DotWriter::Quoted("a\"b\\c\nd\te"), "\"a\\\"b\\\\c\\nd e\"");
}

}  // namespace
