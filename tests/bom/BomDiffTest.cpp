/*
 * Checks the line-by-line difference of two assembly trees, by structure and by quantity per
 * document. Each test builds two equal presses, edits one or both and compares the described
 * changes with the expected lines, order included. The cases cover one edit per kind of change,
 * pairing by GUID or by identifier, repeated siblings that have no identifier, and quantities
 * after a suppression, an addition and an exchanged document.
 */
#include <gtest/gtest.h>

#include <functional>

#include "bom/TORVEBOMBomDiff.h"
#include "tests/bom/BomSample.h"

namespace bomtest {
namespace {

// Describes the changes in the order they were reported; an empty result means no difference.
std::vector<std::string> Lines(const std::vector<TORVEBOMBomChange>& changes) {
  std::vector<std::string> lines;
  for (const TORVEBOMBomChange& change : changes) lines.push_back(TORVEBOMBomDiff::Describe(change));
  return lines;
}

// Two separate builds are compared, so this also shows that MakePress gives the same press each
// time, which the other tests rely on.
TEST(BomDiff, ATreeAgainstItselfHasNoChanges) {
  Press a = MakePress();
  Press b = MakePress();
  EXPECT_TRUE(TORVEBOMBomDiff::CompareStructure(a.tree, b.tree, {}).empty());
  EXPECT_TRUE(TORVEBOMBomDiff::CompareQuantities(a.tree, b.tree, {}).empty());
}

TEST(BomDiff, OneLinePerKindOfChange) {
  struct Case {
    const char* what;
    std::function<void(Press&)> change;
    std::vector<std::string> expected;
  };
  // Finds a node by its path of names. The result is a pointer into the tree of the press passed
  // in, so it must be used before nodes are added to that tree.
  auto node = [](Press& p, const char* path) { return p.tree.GetNode(p.tree.FindNode(T(path))); };
  // Each edit is made to B only, so the left side of an arrow is the press as built and the right
  // side the edited one. An empty side means no value. With the default options a shift of 2e-6 is
  // reported and one of 1e-7 is not.
  const Case cases[] = {
      {"added", [](Press& p) { p.Node(p.root, "Bolt.2", p.tree.GetNode(p.bolt)->document); },
       {"added Press/Bolt.2"}},
      {"removed", [](Press& p) { p.tree.GetNode(p.bolt)->identifier = T("Bolt.7"); },
       {"added Press/Bolt.1", "removed Press/Bolt.1"}},
      {"transform beyond the tolerance", [](Press& p) { p.tree.GetNode(p.frame)->transform[9] = 2e-6; },
       {"transform Press/Frame.1: 1 0 0 0 1 0 0 0 1 0 0 0 -> 1 0 0 0 1 0 0 0 1 2e-06 0 0"}},
      {"transform within the tolerance", [](Press& p) { p.tree.GetNode(p.frame)->transform[9] = 1e-7; }, {}},
      {"document", [&node](Press& p) { node(p, "Press/Bolt.1")->document = node(p, "Press/Frame.1")->document; },
       {"document Press/Bolt.1: Bolt (ID-Bolt) -> Frame (ID-Frame)"}},
      {"file", [](Press& p) { p.tree.GetDocument(p.tree.GetNode(p.bolt)->document)->filePath = T("parts/bolt2.prt"); },
       {"file Press/Bolt.1: parts/bolt.prt -> parts/bolt2.prt"}},
      {"colour", [](Press& p) {
         p.tree.GetNode(p.bolt)->hasColor = true;
         // The first three numbers are red, green and blue from 0 to 1, so 1, 0, 0 is written
         // #FF0000. The fourth doesn't show in the line.
         p.tree.GetNode(p.bolt)->rgba = {1, 0, 0, 0};
       },
       {"colour Press/Bolt.1:  -> #FF0000"}},
      {"layer", [](Press& p) { p.tree.GetNode(p.bolt)->layer = 4; }, {"layer Press/Bolt.1:  -> 4"}},
      {"visibility", [](Press& p) { p.tree.GetNode(p.bolt)->visible = false; }, {"visibility Press/Bolt.1: yes -> no"}},
      {"suppression", [](Press& p) { p.tree.GetNode(p.sensor)->suppressed = false; },
       {"suppression Press/Sensor.1: yes -> no"}},
      {"configuration", [](Press& p) { p.tree.GetNode(p.bolt)->configName = T("Long"); },
       {"configuration Press/Bolt.1:  -> Long"}},
      {"instance property", [](Press& p) {
         TORVEBOMAssemblyPropertySets* sets = p.tree.EditNodePropertySets(p.bolt);
         TORVEBOMAssemblyParam param;
         param.name = T("Torque");
         param.value = T("25");
         // AddSet returns the index of the new set, which AddParam needs to place the parameter.
         // The line then names both, as Fit.Torque.
         sets->AddParam(TORVEBOMPropertySetKind::Ordinary, sets->AddSet(TORVEBOMPropertySetKind::Ordinary, T("Fit")), param);
       },
       {"property Press/Bolt.1 Fit.Torque:  -> 25"}},
      {"document property", [](Press& p) {
         TORVEBOMAssemblyDocument* frame = p.tree.GetDocument(p.tree.GetNode(p.frame)->document);
         // The sets belong to the document and not to an instance, so the line names the document
         // and its id in place of a path.
         frame->propertySets.Clear();
       },
       {"document property Frame ID-Frame: Material.Mass_kg: 120 -> "}},
      {"moved to another parent", [](Press& p) {
         // Cylinder.2 of Ram.1 now sits under Ram.2, with its parts.
         TORVEBOMAssemblyTree moved;
         // The tree is rebuilt rather than edited: a second one is filled node by node, with one
         // branch hung elsewhere.
         moved.SetUnit(p.tree.GetUnit());
         // Documents are copied first and in order, so the document index held by each copied node
         // still names the same document.
         for (int d = 0; d < p.tree.GetDocumentCount(); ++d) moved.AddDocument(*p.tree.GetDocument(d));
         const int cylinder2 = p.tree.FindNode(T("Press/Ram.1/Cylinder.2"));
         // Gives the new index for each old one; -1 means not copied yet.
         std::vector<int> map(static_cast<std::size_t>(p.tree.GetNodeCount()), -1);
         // Copies a node under its new parent, then its children in their order, so a parent is in
         // the new tree before its children refer to it.
         std::function<void(int, int)> copy = [&](int from, int parent) {
           int to = moved.AddNode(parent, *p.tree.GetNode(from));
           map[static_cast<std::size_t>(from)] = to;
           for (int c = p.tree.GetFirstChild(from); c >= 0; c = p.tree.GetNextSibling(c)) {
             // Left out at its old place under Ram.1; it is copied under Ram.2 instead.
             if (c == cylinder2) continue;
             copy(c, to);
             // Runs after Ram.2 and its own children are copied, since only then does the map hold
             // its new index. The cylinder becomes the last child there and brings its piston and
             // seals along.
             if (c == p.ram2) copy(cylinder2, map[static_cast<std::size_t>(c)]);
           }
         };
         copy(p.root, -1);
         // The press's stored indices were made for the old tree and may name other nodes now.
         // From here on only the tree is used.
         p.tree = moved;
       },
       {"moved Press/Ram.2/Cylinder.2 from Press/Ram.1/Cylinder.2"}},
  };
  for (const Case& c : cases) {
    Press a = MakePress();
    Press b = MakePress();
    c.change(b);
    EXPECT_EQ(Lines(TORVEBOMBomDiff::CompareStructure(a.tree, b.tree, {})), c.expected) << c.what;
  }
}

// With GUIDs in both revisions an instance renamed (a new identifier too) is one
// change; without them, or with a GUID in one revision only, it is a removal and an
// addition.
TEST(BomDiff, InstancesAreMatchedByGuidWhenBothRevisionsCarryThem) {
  // Numbers the GUIDs by node index, so equal presses get equal GUIDs. With guids false it leaves
  // the nodes as they were built.
  auto give = [](Press& p, bool guids) {
    for (int n = 0; n < p.tree.GetNodeCount(); ++n)
      if (guids) p.tree.GetNode(n)->guid = T(("guid-" + std::to_string(n)).c_str());
  };
  struct Case {
    bool guidsA, guidsB;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, true, {"name Press/Bolt.9: Bolt.1 -> Bolt.9"}},
      {false, false, {"added Press/Bolt.9", "removed Press/Bolt.1"}},
      {true, false, {"added Press/Bolt.9", "removed Press/Bolt.1"}},
  };
  for (const Case& c : cases) {
    Press a = MakePress();
    Press b = MakePress();
    give(a, c.guidsA);
    give(b, c.guidsB);
    b.tree.GetNode(b.bolt)->name = T("Bolt.9");
    // Name and identifier both change, so only a GUID can still tie the bolt to Bolt.1 in A.
    b.tree.GetNode(b.bolt)->identifier = T("Bolt.9");
    EXPECT_EQ(Lines(TORVEBOMBomDiff::CompareStructure(a.tree, b.tree, {})), c.expected) << c.guidsA << c.guidsB;
  }
}

TEST(BomDiff, RepeatedSiblingsWithoutIdentifiersPairInFileOrder) {
  Press a = MakePress();
  Press b = MakePress();
  // Clears the identifiers of the pistons and seals in both presses, leaving name and order among
  // the siblings to pair them by.
  for (Press* p : {&a, &b})
    for (int c : p->cylinders)
      for (int k = p->tree.GetFirstChild(c); k >= 0; k = p->tree.GetNextSibling(k)) p->tree.GetNode(k)->identifier = T("");
  // The second seal of the first cylinder moves 5 mm; it stays the second one, and its
  // path tells it from the first one of that name.
  b.tree.GetNode(b.tree.FindNode(T("Press/Ram.1/Cylinder.1/Seal.2")))->name = T("Seal.1");
  a.tree.GetNode(a.tree.FindNode(T("Press/Ram.1/Cylinder.1/Seal.2")))->name = T("Seal.1");
  // Child 0 is the piston and 1 and 2 are the seals, so this is the second seal. Entry 10 is the
  // middle one of the three position values. The expected path ends in [2], counted from 1 among
  // siblings of the same name.
  b.tree.GetNode(b.tree.GetChild(b.cylinders[0], 2))->transform[10] = 5;
  EXPECT_EQ(Lines(TORVEBOMBomDiff::CompareStructure(a.tree, b.tree, {})),
            (std::vector<std::string>{
                "transform Press/Ram.1/Cylinder.1/Seal.1[2]: 1 0 0 0 1 0 0 0 1 0 0 0 -> 1 0 0 0 1 0 0 0 1 0 5 0"}));
}

// Suppressing Ram.2 takes its whole branch out of the count: one ram, one cylinder, one piston and
// two seals, so seals go from 6 to 4. Quantities go by document, so the exchanged frame gives two
// lines, Frame B added and Frame removed, although its instance is the same.
TEST(BomDiff, QuantitiesPerDocument) {
  Press a = MakePress();
  Press b = MakePress();
  b.tree.GetNode(b.ram2)->suppressed = true;                                 // one cylinder fewer
  b.Node(b.root, "Bolt.2", b.tree.GetNode(b.bolt)->document);                // one bolt more
  b.tree.GetNode(b.frame)->document = b.Document("Frame B", "parts/frame_b.prt");  // another frame
  EXPECT_EQ(Lines(TORVEBOMBomDiff::CompareQuantities(a.tree, b.tree, {})),
            (std::vector<std::string>{"added Frame B ID-Frame B:  -> 1", "quantity Ram ID-Ram: 2 -> 1",
                                      "quantity Cylinder ID-Cylinder: 3 -> 2", "quantity Piston ID-Piston: 3 -> 2",
                                      "quantity Seal ID-Seal: 6 -> 4", "quantity Bolt ID-Bolt: 1 -> 2",
                                      "removed Frame ID-Frame: 1 -> "}));
}

}  // namespace
}  // namespace bomtest
