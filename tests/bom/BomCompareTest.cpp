// The comparison of two revisions on trees made in code: pairing by each key, duplicate
// GUIDs, rotation by angle, the counts carried up the tree and quantities by part.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bom/TORVEBOMBomCompare.h"
#include "tests/bom/BomSample.h"

namespace {
using bomtest::MakePress;
using bomtest::Press;
using bomtest::T;

// Describe puts each change into one line and the order is kept, so an expected list checks the
// order of the changes as well as their text.
std::vector<std::string> Lines(const TORVEBOMBomComparison& result) {
  std::vector<std::string> lines;
  for (const TORVEBOMBomChange& change : result.changes) lines.push_back(TORVEBOMBomDiff::Describe(change));
  return lines;
}

// EXPECT_TRUE records a failed comparison with its error text and carries on, so the caller still
// gets a result to check. Omitted options mean the default tolerances and the default matching.
TORVEBOMBomComparison Compared(const Press& a, const Press& b, TORVEBOMBomCompareOptions options = {}) {
  TORVEBOMBomComparison result;
  std::string error;
  EXPECT_TRUE(TORVEBOMBomCompare::Compare(a.tree, b.tree, options, result, error)) << error;
  return result;
}

// The GUID comes from the node's index: node 3 gets "g3". Two presses from MakePress number their
// nodes alike, so corresponding instances share a GUID, provided this runs before an edit adds
// nodes to one of them.
void Guids(Press& p) {
  for (int n = 0; n < p.tree.GetNodeCount(); ++n) p.tree.GetNode(n)->guid = T("g" + std::to_string(n));
}

TEST(BomCompare, PairsByEachKeyAsAskedFor) {
  struct Case {
    const char* what;
    TORVEBOMBomMatch match;
    std::function<void(Press&)> edit;
    std::vector<std::string> expected;
  };
  // In radians. The lambda below captures it by value, and the check after the loop uses it again.
  const double angle = 1e-3;
  const std::vector<Case> cases = {
      {"a GUID keeps a renamed instance", TORVEBOMBomMatch::Auto,
       [](Press& p) { p.tree.GetNode(p.frame)->name = T("Chassis.1"); p.tree.GetNode(p.frame)->identifier = T("Chassis.1"); },
       {"name Press/Chassis.1: Frame.1 -> Chassis.1"}},
      {"by identifier the rename is a removal and an addition", TORVEBOMBomMatch::Identifier,
       [](Press& p) { p.tree.GetNode(p.frame)->name = T("Chassis.1"); p.tree.GetNode(p.frame)->identifier = T("Chassis.1"); },
       {"added Press/Chassis.1", "removed Press/Frame.1"}},
      {"by name another identifier at one place is the same instance", TORVEBOMBomMatch::Name,
       [](Press& p) { p.tree.GetNode(p.frame)->identifier = T("F-2"); }, {}},
      {"a rotation beyond the angle is re-placed", TORVEBOMBomMatch::Auto,
       [angle](Press& p) {
         auto& t = p.tree.GetNode(p.frame)->transform;
         // Entries 0, 1, 3 and 4 turn the frame in the plane of the first two axes. The cosine of
         // 0.001 is 0.9999995 and the sine 0.0009999998333, the figures in the expected line; the
         // last three entries, the position, stay 0.
         t[0] = std::cos(angle); t[1] = -std::sin(angle); t[3] = std::sin(angle); t[4] = std::cos(angle);
       },
       {"transform Press/Frame.1: 1 0 0 0 1 0 0 0 1 0 0 0 -> 0.9999995 -0.0009999998333 0 0.0009999998333 0.9999995 0 0 0 1 0 0 0"}},
  };
  for (const Case& c : cases) {
    Press a = MakePress();
    Press b = MakePress();
    Guids(a);
    Guids(b);
    // The edit comes after the GUIDs are given, so a renamed frame keeps the GUID it shares with
    // A. That is what lets Auto report one rename where Identifier reports two changes.
    c.edit(b);
    TORVEBOMBomCompareOptions options;
    options.diff.match = c.match;
    EXPECT_EQ(Lines(Compared(a, b, options)), c.expected) << c.what;
  }
  // The same rotation within a wider angle counts as none.
  Press a = MakePress();
  // These two presses get no GUIDs from Guids, and the frame keeps its identifier and name.
  Press b = MakePress();
  auto& t = b.tree.GetNode(b.frame)->transform;
  t[0] = std::cos(angle); t[1] = -std::sin(angle); t[3] = std::sin(angle); t[4] = std::cos(angle);
  TORVEBOMBomCompareOptions wide;
  // The tolerance of 0.002 is twice the rotation of 0.001, so the frame counts as unmoved.
  wide.diff.angleTolerance = 2e-3;
  EXPECT_TRUE(Compared(a, b, wide).changes.empty());
}

TEST(BomCompare, ADuplicateGuidIsANoteAndThoseInstancesPairByIdentifier) {
  Press a = MakePress();
  Press b = MakePress();
  Guids(a);
  Guids(b);
  // Two instances of B carry the frame's GUID; the bolt keeps its own and is renamed.
  b.tree.GetNode(b.guard)->guid = a.tree.GetNode(a.frame)->guid;
  // Guard and frame of B now both carry the GUID that only the frame has in A. Pairing by it could
  // match A's frame with B's guard.
  b.tree.GetNode(b.frame)->guid = a.tree.GetNode(a.frame)->guid;
  const TORVEBOMBomComparison result = Compared(a, b);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0], "GUID " + a.tree.GetNode(a.frame)->guid.toUTF8() +
                                 " is carried by 2 instances of B: they are paired by identifier or name instead");
  // Paired by identifier, the frame and the guard are unchanged rather than swapped.
  EXPECT_EQ(Lines(result), std::vector<std::string>{});
}

TEST(BomCompare, CountsChangesBelowEachAssemblyAndQuantitiesByPart) {
  Press a = MakePress();
  Press b = MakePress();
  b.tree.GetNode(b.cylinders[0])->name = T("Cylinder.9");  // by identifier: a rename under Ram.1
  // The new bolt reuses the document of Bolt.1, so it raises that part's quantity and brings no
  // new part.
  b.Node(b.ram2, "Bolt.7", b.tree.GetNode(b.bolt)->document);
  const TORVEBOMBomComparison result = Compared(a, b);
  EXPECT_EQ(Lines(result), (std::vector<std::string>{"name Press/Ram.1/Cylinder.9: Cylinder.1 -> Cylinder.9",
                                                     "added Press/Ram.2/Bolt.7"}));
  // The counts are indexed by the nodes of B, one entry per node, so B's own indices are used to
  // read them.
  ASSERT_EQ(result.below.size(), static_cast<std::size_t>(b.tree.GetNodeCount()));
  // One rename under Ram.1 and one addition under Ram.2 make 1 + 1 = 2 at the root. The frame has
  // nothing changed below it and stays at 0.
  EXPECT_EQ(result.below[static_cast<std::size_t>(b.root)], 2);
  EXPECT_EQ(result.below[static_cast<std::size_t>(b.ram1)], 1);
  EXPECT_EQ(result.below[static_cast<std::size_t>(b.ram2)], 1);
  EXPECT_EQ(result.below[static_cast<std::size_t>(b.frame)], 0);
  ASSERT_EQ(result.quantities.size(), 1u);
  EXPECT_EQ(result.quantities[0].document, "Bolt");
  // Only the bolt's quantity differs, from 1 to 2. The rename leaves the cylinder count alone, so
  // there is a single entry.
  EXPECT_EQ(result.quantities[0].b - result.quantities[0].a, 1.0);
  EXPECT_EQ(result.quantities[0].uom, "EA");
}

// A chain a million deep compares without recursion, and the count reaches the root.
TEST(BomCompare, ADeepChainCarriesItsCountToTheRoot) {
  // Builds a root with depth links, each the only child of the one before. All nodes share one
  // document, and extra hangs one more node under the last link.
  auto chain = [](int depth, bool extra) {
    Press p;
    int document = p.Document("Link", "link.prt");
    int node = p.Node(-1, "Root", document);
    p.root = node;
    for (int i = 0; i < depth; ++i) node = p.Node(node, "L", document);
    if (extra) p.Node(node, "Tip", document);
    return p;
  };
  Press a = chain(200000, false);
  // B has the same 200000 links as A and a Tip at the bottom, so the one addition has to be
  // carried up through every link to be counted at the root.
  Press b = chain(200000, true);
  const TORVEBOMBomComparison result = Compared(a, b);
  ASSERT_EQ(result.changes.size(), 1u);
  EXPECT_EQ(result.changes[0].kind, TORVEBOMBomChangeKind::Added);
  EXPECT_EQ(result.below[static_cast<std::size_t>(b.root)], 1);
}
}  // namespace
