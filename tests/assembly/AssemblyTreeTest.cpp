/*
 * Pins down how the assembly tree behaves: nodes, documents and references are addressed by index,
 * and an index out of range gets a neutral answer instead of a crash. Most tests start from the
 * shared sample, a root Drive with the children Gearbox.1 and Plate.2, and Plate.1 below the
 * gearbox. The path tests hold GetPath and FindNode to being each other's inverse, and one test
 * builds a very deep chain to rule out recursion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssemblySample.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {
using namespace assembly_test;
using Tree = TORVEBOMAssemblyTree;

// Walks the sibling links from the first child to kNone, so it checks the chain itself and not
// GetChild's indexing.
std::vector<std::string> ChildNames(const Tree& tree, int node) {
  std::vector<std::string> names;
  for (int child = tree.GetFirstChild(node); child != Tree::kNone; child = tree.GetNextSibling(child))
    names.push_back(Utf8(tree.GetNode(child)->name));
  return names;
}

TEST(AssemblyTree, NewTreeIsEmptyAndInMillimetres) {
  Tree tree;
  EXPECT_EQ(tree.GetUnit(), TORV_UNIT_MILLIMETER);
  EXPECT_EQ(tree.GetRoot(), Tree::kNone);
  EXPECT_EQ(tree.GetNodeCount(), 0);
  EXPECT_EQ(tree.GetDocumentCount(), 0);
  EXPECT_EQ(tree.GetReferenceCount(), 0);
  // Index 0 is the first a tree hands out, so on an empty tree it is the nearest index that is
  // still invalid.
  EXPECT_EQ(tree.GetNode(0), nullptr);
  EXPECT_TRUE(tree.GetPath(0).isEmpty());
  EXPECT_EQ(tree.FindNode(T("Drive")), Tree::kNone);
}

// The index fields start at -1 because 0 is a valid index: a default of 0 would tie each new node
// to the first document or reference.
TEST(AssemblyTree, NewNodeValuesAreTheNeutralDefaults) {
  TORVEBOMAssemblyNode node;
  EXPECT_TRUE(node.visible);
  EXPECT_FALSE(node.suppressed);
  EXPECT_FALSE(node.hasColor);
  EXPECT_EQ(node.layer, -1);
  EXPECT_EQ(node.document, -1);
  EXPECT_EQ(node.sourceDocument, -1);
  EXPECT_EQ(node.reference, -1);
  EXPECT_EQ(node.transform, TORVEBOMIdentityTransform());
  TORVEBOMAssemblyDocument document;
  EXPECT_EQ(document.role, TORVEBOMDocumentRole::Definition);
  EXPECT_FALSE(document.missing);
  TORVEBOMAssemblyReference reference;
  EXPECT_FALSE(reference.hasLight);
  EXPECT_FALSE(reference.hasDetailed);
  EXPECT_EQ(reference.definitionNode, -1);
  EXPECT_EQ(reference.light.shapeDocument, -1);
}

TEST(AssemblyTree, ChildrenKeepTheOrderTheyWereAddedIn) {
  Sample s = MakeSample();
  const Tree& tree = s.tree;
  EXPECT_EQ(tree.GetRoot(), s.drive);
  EXPECT_EQ(ChildNames(tree, s.drive), (std::vector<std::string>{"Gearbox.1", "Plate.2"}));
  EXPECT_EQ(ChildNames(tree, s.gearbox), (std::vector<std::string>{"Plate.1"}));
  EXPECT_EQ(tree.GetChildCount(s.drive), 2);
  EXPECT_EQ(tree.GetChildCount(s.plate2), 0);
  EXPECT_EQ(tree.GetChild(s.drive, 0), s.gearbox);
  EXPECT_EQ(tree.GetChild(s.drive, 1), s.plate2);
  // Drive has two children, at positions 0 and 1, so 2 and -1 lie just outside on either side.
  EXPECT_EQ(tree.GetChild(s.drive, 2), Tree::kNone);
  EXPECT_EQ(tree.GetChild(s.drive, -1), Tree::kNone);
  EXPECT_EQ(tree.GetParent(s.plate1), s.gearbox);
  EXPECT_EQ(tree.GetParent(s.drive), Tree::kNone);
  EXPECT_EQ(tree.GetDepth(s.drive), 0);
  // Depth counts the steps up to the root: Plate.1, Gearbox.1, Drive makes 2.
  EXPECT_EQ(tree.GetDepth(s.plate1), 2);
}

TEST(AssemblyTree, StructureQueriesAnswerNothingForAnIndexThatIsNoNode) {
  Sample s = MakeSample();
  // GetNodeCount() is the first index past the last node, the value an off-by-one error would let
  // through.
  for (int bad : {-1, -7, s.tree.GetNodeCount(), 1000}) {
    EXPECT_EQ(s.tree.GetNode(bad), nullptr) << bad;
    EXPECT_EQ(s.tree.GetParent(bad), Tree::kNone) << bad;
    EXPECT_EQ(s.tree.GetChildCount(bad), 0) << bad;
    EXPECT_EQ(s.tree.GetFirstChild(bad), Tree::kNone) << bad;
    EXPECT_EQ(s.tree.GetNextSibling(bad), Tree::kNone) << bad;
    EXPECT_EQ(s.tree.GetDepth(bad), Tree::kNone) << bad;
    // Editing creates sets on first use for a real node, but must not do so for an index without
    // one.
    EXPECT_EQ(s.tree.EditNodePropertySets(bad), nullptr) << bad;
    EXPECT_TRUE(s.tree.GetNodePropertySets(bad).IsEmpty()) << bad;
  }
}

// kNone as parent asks for a root, which is refused once there is one. The node count is checked
// after each refusal, so a node that was stored but left unlinked would be noticed.
TEST(AssemblyTree, AddNodeRefusesASecondRootAndUnknownParents) {
  Sample s = MakeSample();
  int count = s.tree.GetNodeCount();
  for (int parent : {Tree::kNone, -2, count, count + 10}) {
    EXPECT_EQ(s.tree.AddNode(parent, Node("Stray", -1, -1)), Tree::kNone) << parent;
    EXPECT_EQ(s.tree.GetNodeCount(), count) << parent;
  }
  EXPECT_EQ(ChildNames(s.tree, s.drive), (std::vector<std::string>{"Gearbox.1", "Plate.2"}));
}

TEST(AssemblyTree, NodeValuesAreKeptAsGivenAndCanBeChangedInPlace) {
  Sample s = MakeSample();
  const TORVEBOMAssemblyNode& plate = *s.tree.GetNode(s.plate1);
  EXPECT_EQ(Utf8(plate.refLinkId), "Plate");
  // Twelve numbers: nine for the orientation, here a quarter turn, then the translation 10, 20,
  // 30.
  EXPECT_EQ(plate.transform, (TORVEBOMTransform{0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30}));
  EXPECT_TRUE(plate.hasColor);
  EXPECT_DOUBLE_EQ(plate.rgba[1], 128.0 / 255.0);
  EXPECT_EQ(plate.layer, 3);
  // Written through the pointer and read through a fresh call, which shows that GetNode gives the
  // stored node and not a copy.
  s.tree.GetNode(s.plate1)->visible = false;
  EXPECT_FALSE(s.tree.GetNode(s.plate1)->visible);
}

TEST(AssemblyTree, DocumentsAndReferencesAreCopiesAddressedByIndex) {
  Tree tree;
  TORVEBOMAssemblyDocument document;
  document.name = T("Nut");
  document.missing = true;
  EXPECT_EQ(tree.AddDocument(document), 0);
  // The same local object is renamed and added again. Entry 0 must still read "Nut", which it
  // would not if the tree kept a reference to the object.
  document.name = T("Bolt");
  EXPECT_EQ(tree.AddDocument(document), 1);
  EXPECT_EQ(Utf8(tree.GetDocument(0)->name), "Nut");
  EXPECT_TRUE(tree.GetDocument(0)->missing);
  EXPECT_EQ(Utf8(tree.GetDocument(1)->name), "Bolt");
  EXPECT_EQ(tree.GetDocument(2), nullptr);
  EXPECT_EQ(tree.GetDocument(-1), nullptr);

  TORVEBOMAssemblyReference reference;
  reference.identifier = T("Nut");
  EXPECT_EQ(tree.AddReference(reference), 0);
  EXPECT_EQ(Utf8(tree.GetReference(0)->identifier), "Nut");
  EXPECT_EQ(tree.GetReference(1), nullptr);
  EXPECT_EQ(tree.GetReference(-1), nullptr);
}

TEST(AssemblyTree, PathNamesEveryLevelAndShowsUnnamedNodesByPosition) {
  Sample s = MakeSample();
  // Added after Plate.1, so it is the gearbox's second child; positions count from 0, which makes
  // it [1] in a path.
  int unnamed = s.tree.AddNode(s.gearbox, TORVEBOMAssemblyNode());
  EXPECT_EQ(Utf8(s.tree.GetPath(s.drive)), "Drive");
  EXPECT_EQ(Utf8(s.tree.GetPath(s.plate1)), "Drive/Gearbox.1/Plate.1");
  EXPECT_EQ(Utf8(s.tree.GetPath(unnamed)), "Drive/Gearbox.1/[1]");
  // The second argument limits how many levels are shown, counted from the node upwards. Plate.1
  // has three levels, so 2 cuts off Drive and puts "..." in its place, while 3 shows the full
  // path.
  EXPECT_EQ(Utf8(s.tree.GetPath(s.plate1, 2)), ".../Gearbox.1/Plate.1");
  EXPECT_EQ(Utf8(s.tree.GetPath(s.plate1, 3)), "Drive/Gearbox.1/Plate.1");
}

TEST(AssemblyTree, FindNodeFollowsPathsOfGetPathsForm) {
  Sample s = MakeSample();
  int unnamed = s.tree.AddNode(s.gearbox, TORVEBOMAssemblyNode());
  // Drive's children are now Gearbox.1 at position 0, Plate.2 at 1 and this second Plate.2 at 2.
  int twin = s.tree.AddNode(s.drive, Node("Plate.2", -1, -1));
  // A component is a name, a position in brackets, or both. With both, name and position must
  // agree: "Plate.2[2]" finds the twin. The path starts at the root's own name, so "Gearbox.1"
  // alone finds nothing, and neither do empty components.
  struct Case {
    const char* path;
    int expected;
  } cases[] = {
      {"Drive", s.drive},
      {"[0]", s.drive},
      {"Drive/Gearbox.1/Plate.1", s.plate1},
      {"Drive/[0]/[0]", s.plate1},
      {"Drive/Gearbox.1/[1]", unnamed},
      {"Drive/Plate.2", s.plate2},  // the first of two children with one name
      {"Drive/[2]", twin},
      {"Drive/Gearbox.1/Plate.9", Tree::kNone},
      {"Gearbox.1", Tree::kNone},
      {"Drive/", Tree::kNone},
      {"Drive//Plate.2", Tree::kNone},
      {"Drive/[9]", Tree::kNone},
      {"", Tree::kNone},
      {"Drive/Plate.2[2]", twin},
      {"Drive/Plate.1[2]", Tree::kNone},  // position 2 has another name
  };
  for (const Case& c : cases) EXPECT_EQ(s.tree.FindNode(T(c.path)), c.expected) << c.path;
}

// Names with the path's own characters, unnamed nodes and names shared by siblings:
// every node has a path of its own, and that path finds it.
TEST(AssemblyTree, EveryNodeIsFoundByItsOwnPath) {
  Sample s = MakeSample();
  struct Case {
    const char* name;
    // The expected last component of the path. A slash, a backslash and an opening bracket get a
    // backslash in front. Drive already has two children, so case i stands at position i + 2: the
    // unnamed case 6 becomes [8], and the repeated names in cases 7 and 9 get the suffixes [9] and
    // [11].
    const char* component;
  } cases[] = {
      {"DN50/PN16", "DN50\\/PN16"},
      {"back\\slash", "back\\\\slash"},
      {"[3]", "\\[3]"},
      {"Plate [2]", "Plate \\[2]"},
      {"end\\", "end\\\\"},
      {"/", "\\/"},
      {"", "[8]"},
      {"DN50/PN16", "DN50\\/PN16[9]"},  // the second of that name
      {"Plate.1", "Plate.1"},
      {"Plate.1", "Plate.1[11]"},
  };
  std::vector<int> nodes;
  for (const Case& c : cases) nodes.push_back(s.tree.AddNode(s.drive, Node(c.name, -1, -1)));
  // A chain below one of them, asked for out of order.
  int deep = nodes[0];
  // Each level's name contains a slash, so a path that left it unescaped would seem to have twice
  // as many levels here.
  for (int i = 0; i < 5; ++i) deep = s.tree.AddNode(deep, Node("a/b", -1, -1));
  EXPECT_EQ(Utf8(s.tree.GetPath(deep)), "Drive/DN50\\/PN16/a\\/b/a\\/b/a\\/b/a\\/b/a\\/b");
  // Tests before it decrements, so the unsigned index ends after 0 without wrapping round.
  for (std::size_t i = nodes.size(); i-- > 0;)
    EXPECT_EQ(Utf8(s.tree.GetPath(nodes[i])), std::string("Drive/") + cases[i].component) << cases[i].name;
  // Covers the sample's nodes and the chain as well as the cases above. Two nodes sharing a path
  // would fail here, as FindNode can return only one of them.
  for (int node = 0; node < s.tree.GetNodeCount(); ++node)
    EXPECT_EQ(s.tree.FindNode(s.tree.GetPath(node)), node) << Utf8(s.tree.GetPath(node));
  // Paths written before brackets were escaped still find their node.
  EXPECT_EQ(s.tree.FindNode(T("Drive/Plate [2]")), nodes[3]);
}

TEST(AssemblyTree, NodePropertySetsAreCreatedOnFirstUseAndKeptPerNode) {
  Sample s = MakeSample();
  // Reading a node without sets gives an empty collection, so callers need no null check.
  EXPECT_TRUE(s.tree.GetNodePropertySets(s.plate2).IsEmpty());
  const TORVEBOMAssemblyPropertySets& plate1 = s.tree.GetNodePropertySets(s.plate1);
  // ASSERT, because the set at index 0 is dereferenced below.
  ASSERT_EQ(plate1.GetCount(TORVEBOMPropertySetKind::BIM), 1);
  EXPECT_EQ(plate1.GetCount(TORVEBOMPropertySetKind::Ordinary), 0);
  EXPECT_EQ(Utf8(plate1.GetSet(TORVEBOMPropertySetKind::BIM, 0)->name), "EntityType");

  TORVEBOMAssemblyPropertySets* plate2 = s.tree.EditNodePropertySets(s.plate2);
  ASSERT_NE(plate2, nullptr);
  EXPECT_EQ(plate2->AddSet(TORVEBOMPropertySetKind::Ordinary, T("Service")), 0);
  // Indices run per node and kind: Plate.2's ordinary sets get 0 and 1, whatever Plate.1 holds.
  EXPECT_EQ(plate2->AddSet(TORVEBOMPropertySetKind::Ordinary, T("Finish")), 1);
  // A second call must return the sets made by the first; a new collection would lose the two just
  // added.
  EXPECT_EQ(s.tree.EditNodePropertySets(s.plate2), plate2);
  EXPECT_EQ(s.tree.GetNodePropertySets(s.plate2).GetCount(TORVEBOMPropertySetKind::Ordinary), 2);
  EXPECT_EQ(s.tree.GetNodePropertySets(s.plate1).GetCount(TORVEBOMPropertySetKind::Ordinary), 0);
}

// Changes a node, a document, a property set and the structure in the copy, one for each kind of
// storage a shallow copy might share, then checks that the original kept its values.
TEST(AssemblyTree, CopiesAreDeep) {
  Sample s = MakeSample();
  Tree copy = s.tree;
  copy.GetNode(s.plate1)->name = T("Changed");
  copy.GetDocument(2)->name = T("Changed");
  copy.EditNodePropertySets(s.plate1)->AddSet(TORVEBOMPropertySetKind::Ordinary, T("Extra"));
  const int extra = copy.AddNode(s.plate2, Node("Extra", -1, -1));
  EXPECT_EQ(copy.GetFirstChild(s.plate2), extra);
  EXPECT_EQ(Utf8(copy.GetNode(extra)->name), "Extra");
  EXPECT_EQ(Utf8(s.tree.GetNode(s.plate1)->name), "Plate.1");
  EXPECT_EQ(Utf8(s.tree.GetDocument(2)->name), "Plate");
  EXPECT_EQ(s.tree.GetNodePropertySets(s.plate1).GetCount(TORVEBOMPropertySetKind::Ordinary), 0);
  EXPECT_EQ(s.tree.GetChildCount(s.plate2), 0);
}

TEST(AssemblyTree, ClearGivesAnEmptyTreeInMillimetres) {
  Sample s = MakeSample();
  // Set to inch first, so that millimetres afterwards prove a reset and not just the starting
  // value.
  s.tree.SetUnit(TORV_UNIT_INCH);
  s.tree.Clear();
  EXPECT_EQ(s.tree.GetUnit(), TORV_UNIT_MILLIMETER);
  EXPECT_EQ(s.tree.GetRoot(), Tree::kNone);
  EXPECT_EQ(s.tree.GetDocumentCount(), 0);
  EXPECT_EQ(s.tree.GetReferenceCount(), 0);
  EXPECT_TRUE(s.tree.GetNodePropertySets(0).IsEmpty());
  // Succeeds only if Clear has also forgotten the old root, since a second root is refused;
  // numbering starts again at 0.
  EXPECT_EQ(s.tree.AddNode(Tree::kNone, Node("Fresh", -1, -1)), 0);
}

// A chain a million levels deep: building, walking, paths, comparing and destroying
// must not recurse (a recursion this deep overflows the stack).
TEST(AssemblyTree, AMillionLevelChainBuildsWalksComparesAndIsDestroyed) {
  constexpr int kLevels = 1000000;
  int leaf = Tree::kNone;
  {
    // The block ends the lives of the tree and its copy inside the test, so their destruction is
    // tested too.
    Tree tree;
    ASSERT_TRUE(tree.Reserve(kLevels));
    TORVEBOMAssemblyNode values;
    values.name = T("L");
    // The first round passes kNone and makes the root; each later one hangs a node below the one
    // before.
    for (int i = 0; i < kLevels; ++i) leaf = tree.AddNode(leaf, values);
    ASSERT_EQ(tree.GetNodeCount(), kLevels);
    EXPECT_EQ(tree.GetDepth(leaf), kLevels - 1);
    EXPECT_EQ(Utf8(tree.GetPath(leaf, 2)), ".../L/L");

    long enters = 0, leaves = 0;
    int deepest = 0;
    // The walker reports each node twice, on the way down and on the way up. Its depth starts at 0
    // for the root, so the deepest value is one less than the number of levels.
    for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
      if (walk.GetStep() == TORVEBOMWalkStep::Enter) {
        ++enters;
        if (walk.GetDepth() > deepest) deepest = walk.GetDepth();
      } else {
        ++leaves;
      }
    }
    EXPECT_EQ(enters, kLevels);
    EXPECT_EQ(leaves, kLevels);
    EXPECT_EQ(deepest, kLevels - 1);

    Tree copy = tree;
    // With a tolerance of 0.0 even the smallest numeric difference would be listed, so an empty
    // result means an exact copy.
    EXPECT_TRUE(TORVEBOMAssemblyComparison::Compare(tree, copy, 0.0).empty());
    // One change at the very bottom must give exactly one line, which shows that the comparison
    // gets all the way down.
    copy.GetNode(leaf)->layer = 4;
    std::vector<std::string> lines = Lines(TORVEBOMAssemblyComparison::Compare(tree, copy, 0.0));
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 is a test for a prefix; the path is shortened to its last three
    // levels.
    EXPECT_EQ(lines[0].rfind("node .../L/L/L", 0), 0u) << lines[0];
  }
  // Reached only if both destructors have returned.
  SUCCEED();
}

TEST(AssemblyTree, AnswersItsRootDocument) {
  TORVEBOMAssemblyTree tree;
  EXPECT_EQ(tree.GetRootDocument(), TORVEBOMAssemblyTree::kNone);
  TORVEBOMAssemblyDocument part;
  part.role = TORVEBOMDocumentRole::Definition;
  tree.AddDocument(part);
  // A document with the Definition role is no root, even when it is the only one.
  EXPECT_EQ(tree.GetRootDocument(), TORVEBOMAssemblyTree::kNone);
  TORVEBOMAssemblyDocument root;
  root.role = TORVEBOMDocumentRole::Root;
  EXPECT_EQ(tree.AddDocument(root), 1);
  tree.AddDocument(root);  // a second claim: the first answers
  EXPECT_EQ(tree.GetRootDocument(), 1);
}

}  // namespace
