/*
 * Writes assembly trees through ModelJsonWriter and parses the result back, so the tests check
 * values and links, not layout. Nodes and documents refer to one another by position in their
 * arrays, and much of what is checked guards that numbering: when nodes were added out of walking
 * order, and when subtrees are left out. The tests start from the shared SmallTree or build a bare
 * tree of their own.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

#include "tests/host/HostTestSupport.h"
#include "host/output/ModelJsonWriter.h"

namespace {

using namespace hosttest;
using Json = nlohmann::json;

// With TORV_UNIT_NONE the lengths stay in the file's own unit, which is millimeters for SmallTree.
Json Written(const TORVEBOMAssemblyTree& tree, TORVUnit unit = TORV_UNIT_NONE) {
  std::ostringstream out;
  ebomhost::ModelJsonWriter::Write(tree, "frame.xml", unit, out);
  return Json::parse(out.str());
}

TEST(ModelJsonWriter, WritesEveryValueWithLinksByIndex) {
  Json model = Written(SmallTree());
  EXPECT_EQ(model["file"], "frame.xml");
  EXPECT_EQ(model["unit"], "MILLIMETER");
  ASSERT_EQ(model["documents"].size(), 3u);
  EXPECT_EQ(model["documents"][0]["role"], "root");
  EXPECT_EQ(model["documents"][2]["name"], "Housing \"H\"");
  EXPECT_EQ(model["documents"][2]["missing"], true);
  EXPECT_EQ(model["root"], 0);
  const Json& nodes = model["nodes"];
  ASSERT_EQ(nodes.size(), 5u);
  // Links are array positions, so a node's index has to equal its place in the array.
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]["index"], i);
  EXPECT_EQ(nodes[0]["parent"], nullptr);
  EXPECT_EQ(nodes[0]["children"], Json::array({1, 2, 4}));
  const Json& bolt = nodes[3];
  EXPECT_EQ(bolt["parent"], 2);
  EXPECT_EQ(bolt["depth"], 2);
  EXPECT_EQ(bolt["document"], 1);
  EXPECT_EQ(bolt["suppressed"], true);
  EXPECT_EQ(bolt["configName"], "M8");
  EXPECT_EQ(bolt["color"]["rgb"], "#FF8000");
  EXPECT_EQ(bolt["color"]["transparency"], "#80");
  // A layer that is not set is written as null and not left out; node 1 below has one.
  EXPECT_EQ(bolt["layer"], nullptr);
  EXPECT_EQ(bolt["transform"]["translation"], Json::array({0.0, -2.5, 0.0}));
  EXPECT_EQ(bolt["propertySets"][0]["name"], "Torque");
  EXPECT_EQ(bolt["bimPropertySets"][0]["name"], "Placement");
  EXPECT_EQ(nodes[1]["layer"], 2);
  EXPECT_EQ(nodes[2]["visible"], false);
  EXPECT_EQ(nodes[4]["refLinkId"], "Ghost");
  // An unresolved link keeps its identifier, but there is no document to point at.
  EXPECT_EQ(nodes[4]["document"], nullptr);
}

TEST(ModelJsonWriter, ConvertsOnlyTranslationsAndWritesNonFiniteValuesAsNull) {
  TORVEBOMAssemblyTree tree = SmallTree();
  tree.GetNode(1)->transform[0] = NAN;
  // Element 11 comes out as the third translation value, so one bad number is placed in the matrix
  // and one in the translation.
  tree.GetNode(1)->transform[11] = INFINITY;
  Json model = Written(tree, TORV_UNIT_METER);
  EXPECT_EQ(model["unit"], "METER");
  EXPECT_EQ(model["fileUnit"], "MILLIMETER");
  const Json& transform = model["nodes"][1]["transform"];
  EXPECT_EQ(transform["matrix"][0], nullptr);
  // A factor of the matrix has no unit: scaled like a length, this 1.0 would have become 0.001.
  EXPECT_EQ(transform["matrix"][4], 1.0);
  // 1.5 meters are 1500 of the file's millimeters.
  EXPECT_EQ(transform["translation"][0], 1.5);
  EXPECT_EQ(transform["translation"][2], nullptr);
}

TEST(ModelJsonWriter, ListsNodesByIndexWhateverOrderTheyWereAddedIn) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyNode node;
  // AddNode returns the new index: root 0, first 1, its sibling 2, late 3. A depth-first walk
  // meets them as 0, 1, 3, 2, so a writer that listed nodes as it walked would put late at
  // position 2 and break the links.
  int root = tree.AddNode(-1, node);
  int first = tree.AddNode(root, node);
  tree.AddNode(root, node);
  int late = tree.AddNode(first, node);  // index 3, walked before index 2
  Json nodes = Written(tree)["nodes"];
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[3]["parent"], first);
  EXPECT_EQ(nodes[3]["depth"], 2);
  EXPECT_EQ(nodes[1]["children"], Json::array({late}));
}

TEST(ModelJsonWriter, LeavesOutSubtreesAndNumbersTheRestAsIfTheyWereNotThere) {
  TORVEBOMAssemblyTree tree = SmallTree();
  TORVEBOMAssemblyReference reference;
  reference.definitionNode = 4;  // Ghost.1, after the subtree left out
  tree.AddReference(reference);
  reference.definitionNode = 3;  // inside it
  tree.AddReference(reference);
  std::ostringstream out;
  // The set names the housing and also the bolt below it. Of nodes 0 to 4 this leaves 0, 1 and 4,
  // which are renumbered 0, 1 and 2.
  ebomhost::ModelJsonWriter::Write(tree, "frame.xml", TORV_UNIT_NONE, out, nullptr, {2, 3});
  const Json model = Json::parse(out.str());
  const Json& nodes = model["nodes"];
  ASSERT_EQ(nodes.size(), 3u);
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]["index"], i);
  EXPECT_EQ(nodes[0]["children"], Json::array({1, 2}));
  EXPECT_EQ(nodes[2]["name"], "Ghost.1");
  EXPECT_EQ(nodes[2]["parent"], 0);
  // Ghost.1 moved from 4 to 2 and the reference follows it; the other pointed at node 3, which is
  // not written, and becomes null.
  EXPECT_EQ(model["references"][0]["definitionNode"], 2);
  EXPECT_EQ(model["references"][1]["definitionNode"], nullptr);
}

}  // namespace
