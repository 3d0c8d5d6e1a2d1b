/*
 * Builds small assembly trees by hand, runs TORVEBOMCheck over them and compares the findings
 * about the instances' transforms. The table rows each place one instance, Bolt.1, under a root
 * and give the exact findings in their order. Two more tests cover an instance without a position
 * and the shortening of long paths. Findings about links come out as well, since no documents are
 * registered, so the tests expect them or filter them out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "check/TORVEBOMCheck.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {

struct Case {
  const char* title;
  // Nine matrix values, then the three of the translation. The findings count from one: index 4 is
  // V5 and index 9 is T1.
  TORVEBOMTransform transform;
  std::vector<std::string> findings;  // "code text"
};

// The numbers in the texts follow from the values: a scale of 2 gives an axis a squared length of
// 4, which is off by 3 from 1, and a shear of 0.5 gives two axes a dot product of 0.5. A first
// value of 1 + 4e-7 squares to about 1 + 8e-7 and must still pass.
const Case kCases[] = {
    {"identity", TORVEBOMIdentityTransform(), {}},
    {"a quarter turn about Z, placed", {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30}, {}},
    {"within the tolerance", {1 + 4e-7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {}},
    {"not finite", {1, 0, 0, 0, 1, 0, 0, 0, 1, INFINITY, 0, 0}, {"T201 transform value T1 is not finite (inf)"}},
    {"not a number", {1, 0, 0, 0, NAN, 0, 0, 0, 1, 0, 0, 0}, {"T201 transform value V5 is not finite (nan)"}},
    {"no Position: all zero", {}, {"T202 singular placement (determinant 0)"}},
    {"scaled by two", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, {"T203 placement is not orthonormal (off by 3)"}},
    {"mirrored in X", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {"T204 mirroring placement (determinant -1)"}},
    {"mirrored and scaled",
     {-2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
     {"T203 placement is not orthonormal (off by 3)", "T204 mirroring placement (determinant -2)"}},
    {"sheared", {1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {"T203 placement is not orthonormal (off by 0.5)"}},
};

// An instance without a Position element has the all-zero transform the reading gives
// it: that is said as such (an info), not as a singular placement.
TEST(TransformChecks, NoPositionIsNoPlacementNotASingularOne) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyNode node;
  node.name = TORVString("Frame");
  node.hasPosition = false;  // the root's identity stands without one
  tree.AddNode(-1, node);
  node.name = TORVString("Bolt.1");
  node.refLinkId = TORVString("Bolt");
  // hasPosition is still false from the root, as the same object is filled again. With it, zeros
  // give T205; the table test leaves the flag at its default and gets T202.
  node.transform = {};
  tree.AddNode(0, node);
  std::vector<std::string> found;
  for (const TORVEBOMFinding& finding : TORVEBOMCheck::Run(tree, TORVEBOMCheckSettings()).findings)
    found.push_back(finding.code + " " + TORVEBOMSeverityName(finding.severity) + " " + finding.path + " " + finding.text);
  EXPECT_EQ(found, (std::vector<std::string>{
                       "L105 error Frame/Bolt.1 RefLink \"Bolt\" names no registered document or reference",
                       "T205 info Frame/Bolt.1 no placement given (no Position element)"}));
}

TEST(TransformChecks, ReportWhatACadSystemWouldRefuse) {
  for (const Case& c : kCases) {
    TORVEBOMAssemblyTree tree;
    TORVEBOMAssemblyNode node;
    node.name = TORVString("Frame");
    tree.AddNode(-1, node);
    node.name = TORVString("Bolt.1");
    node.transform = c.transform;
    tree.AddNode(0, node);
    std::vector<std::string> found;
    for (const TORVEBOMFinding& finding : TORVEBOMCheck::Run(tree, TORVEBOMCheckSettings()).findings) {
      if (finding.code == "L107") continue;  // the instance has no RefLink: not what is tested here
      EXPECT_EQ(finding.path, "Frame/Bolt.1");
      EXPECT_EQ(finding.severity, TORVEBOMSeverity::Warning);
      found.push_back(finding.code + " " + finding.text);
    }
    EXPECT_EQ(found, c.findings) << c.title;
  }
}

// A million levels must not make a million-name path per finding.
TEST(TransformChecks, DeepPathsKeepTheirLastComponents) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyNode node;
  node.name = TORVString("L");
  int parent = tree.AddNode(-1, node);
  for (int level = 0; level < 40; ++level) parent = tree.AddNode(parent, node);
  // Mirrors the deepest of the 41 nodes only, so a single finding remains once L107 is filtered
  // out.
  tree.GetNode(parent)->transform[0] = -1.0;
  TORVEBOMCheckSettings settings;
  settings.maxPathComponents = 3;
  std::vector<TORVEBOMFinding> findings;
  for (const TORVEBOMFinding& finding : TORVEBOMCheck::Run(tree, settings).findings)
    if (finding.code != "L107") findings.push_back(finding);  // the levels have no RefLink
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].path, ".../L/L/L");
  EXPECT_EQ(findings[0].node, parent);
}

}  // namespace
