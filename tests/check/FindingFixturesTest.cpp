// One fixture per check, each with exactly its finding; clean files with none.
#include <gtest/gtest.h>

#include "CheckTestSupport.h"

namespace {
using namespace checktest;

struct Case {
  const char* file;
  // What CodesAndPaths must return, in report order; a finding about no instance is its code
  // alone.
  std::vector<std::string> findings;
};

// The lists are compared whole, so an extra, absent or reordered finding fails the case. An empty
// list demands a file without findings.
const Case kCases[] = {
    {TORVEBOM_TEST_DATA "/check/clean.xml", {}},
    {TORVEBOM_EXAMPLES "/bracket/bracket.xml", {}},
    {TORVEBOM_TEST_DATA "/check/duplicate_sibling_identifier.xml", {"S301 Siblings/Part.2"}},
    {TORVEBOM_TEST_DATA "/check/duplicate_file_identifier.xml", {"S302 Spread/Left.1/Part.1"}},
    {TORVEBOM_TEST_DATA "/check/double_placement.xml", {"S303 Double/Part.3"}},
    {TORVEBOM_TEST_DATA "/check/reflink_cycle.xml", {"L106 Cycle/A.1"}},
    {TORVEBOM_TEST_DATA "/check/document_never_placed.xml", {"D401"}},
    {TORVEBOM_TEST_DATA "/check/param_types.xml", {"P501 Params/Part.2"}},
    {TORVEBOM_TEST_DATA "/check/reference_without_representation.xml", {"R601"}},
    {TORVEBOM_TEST_DATA "/check/unbound_representation.xml", {"R602"}},
    {TORVEBOM_TEST_DATA "/check/second_root.xml", {"S304", "D401"}},
    {TORVEBOM_EXAMPLES "/machine/machine.xml",
     {"L101 Drive Unit/Encoder.1", "L102 Drive Unit/CableGland.1", "R601"}},
};

TEST(FindingFixtures, EachCheckFindsExactlyItsFinding) {
  for (const Case& c : kCases) {
    const TORVEBOMAssemblyTree tree = Read(c.file);
    EXPECT_EQ(CodesAndPaths(Check(tree, c.file)), c.findings) << c.file;
  }
}

TEST(FindingFixtures, FindingsSayWhatAndWhere) {
  struct Text {
    const char* file;
    const char* text;
    const char* document;
  };
  // The texts are compared in full. The cycle reads as a closed chain: it starts at Cycle/A.1,
  // goes down through B.1 to A.2, whose RefLink names "A" again, and ends where it began.
  const Text kTexts[] = {
      {"duplicate_sibling_identifier.xml", "identifier \"P-1\" is also that of its sibling \"Part.1\"", ""},
      {"duplicate_file_identifier.xml",
       "identifier \"P-1\" is used by 2 instances under different assemblies, also at Spread/Right.1/Part.1", ""},
      {"double_placement.xml", "places document \"Part\" with the same transform as its sibling \"Part.1\"", "Part"},
      {"reflink_cycle.xml",
       "RefLink cycle: Cycle/A.1 -> Cycle/A.1/B.1 -> Cycle/A.1/B.1/A.2 (RefLink \"A\") -> Cycle/A.1", ""},
      {"document_never_placed.xml", "document \"Spare\" (\"Spare\") is registered but never placed", "Spare"},
      {"param_types.xml",
       "parameter \"Mass\" of property set \"Engineering\" has type 1 (text) here but 3 (real) at Params/Part.1", ""},
      {"reference_without_representation.xml", "reference \"Part\" (\"Part\") has no representation", ""},
      {"unbound_representation.xml",
       "representation \"DETAILED\" of reference \"Part\" is bound to no shape document (shape \"Nowhere\")", ""},
  };
  for (const Text& t : kTexts) {
    const std::string file = std::string(TORVEBOM_TEST_DATA "/check/") + t.file;
    // The tree is a temporary that is gone after this statement, so from here on only what the
    // report itself holds may be read.
    const TORVEBOMCheckReport report = Check(Read(file), file);
    // Must be an ASSERT: findings[0] below would otherwise be read from a vector that may be
    // empty.
    ASSERT_EQ(report.findings.size(), 1u) << t.file;
    EXPECT_EQ(report.findings[0].text, t.text);
    EXPECT_EQ(report.findings[0].document, t.document) << t.file;
  }
}

// A cycle through several definitions is one finding, whichever definition the walk
// meets first, and a definition placed twice inside the cycle adds none.
TEST(FindingFixtures, ACycleIsReportedOnce) {
  const std::string file = TORVEBOM_TEST_DATA "/check/reflink_cycle.xml";
  const TORVEBOMAssemblyTree tree = Read(file);
  const TORVEBOMCheckReport report = Check(tree, file);
  ASSERT_EQ(report.findings.size(), 1u);
  // The node is looked up by its path, so the test does not depend on how the reader numbers
  // nodes.
  EXPECT_EQ(report.findings[0].node, tree.FindNode(TORVString("Cycle/A.1")));
  EXPECT_EQ(report.findings[0].severity, TORVEBOMSeverity::Warning);

  const std::string hostile = TORVEBOM_TEST_DATA "/hostile/reflink_cycles.xml";
  int cycles = 0;
  // Other codes are allowed in this file, so only L106 is counted. The loop runs over a member of
  // a temporary report, which lives until the loop ends because the range binds to that member
  // directly.
  for (const TORVEBOMFinding& finding : Check(Read(hostile), hostile).findings)
    if (finding.code == "L106") {
      ++cycles;
      EXPECT_EQ(finding.path, "Cycles/Loop.1");
    }
  EXPECT_EQ(cycles, 1);
}

TEST(FindingFixtures, CountsTheTree) {
  const std::string file = TORVEBOM_EXAMPLES "/machine/machine.xml";
  const TORVEBOMCheckCounts counts = Check(Read(file), file).counts;
  EXPECT_EQ(counts.instances, 12);
  // The removed instances are included in the 12: the pruning test expects 12 - 2 = 10 to be the
  // node count of the pruned tree without its root. The two are Encoder.1 and CableGland.1,
  // reported as L101 and L102 in the table above.
  EXPECT_EQ(counts.removed, 2);
  EXPECT_EQ(counts.linked, 12);
  EXPECT_EQ(counts.documents, 12);
  EXPECT_EQ(counts.references, 11);
  EXPECT_EQ(counts.representations, 11);
  EXPECT_EQ(counts.boundRepresentations, 11);
}

TEST(FindingFixtures, AnEmptyTreeHasNoFindings) {
  // Neither a root node nor an input file name is given; the check must cope with both being
  // absent.
  const TORVEBOMCheckReport report = TORVEBOMCheck::Run(TORVEBOMAssemblyTree(), TORVEBOMCheckSettings());
  EXPECT_TRUE(report.findings.empty());
  EXPECT_EQ(report.counts.instances, 0);
}

}  // namespace
