// The check decides by the link pass's rules which instances the default reading
// drops; on real files that decision must be exactly what the library's pass does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "CheckTestSupport.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace checktest;
using Tree = TORVEBOMAssemblyTree;

// L101 is a document marked missing and L102 a file not found. The other codes, such as L105 and
// L107 for links that name nothing, report an instance without dropping it.
bool IsDrop(const TORVEBOMFinding& finding) { return finding.code == "L101" || finding.code == "L102"; }

// `tree` without the subtrees of the instances the report drops, as the pass leaves it.
Tree WithoutDropped(const Tree& tree, const TORVEBOMCheckReport& report) {
  // One flag per node of the full tree. A node is flagged only for its own finding; what lies
  // below it goes when the walk skips its children.
  std::vector<bool> dropped(static_cast<std::size_t>(tree.GetNodeCount()), false);
  for (const TORVEBOMFinding& finding : report.findings)
    if (IsDrop(finding)) dropped[static_cast<std::size_t>(finding.node)] = true;
  Tree kept;
  kept.SetUnit(tree.GetUnit());
  // All documents are copied, used or not, and in their old order, because the nodes copied below
  // still refer to them by index.
  for (int i = 0; i < tree.GetDocumentCount(); ++i) kept.AddDocument(*tree.GetDocument(i));
  std::map<int, int> index;
  // A parent is entered before its children, so its new index is in the map when a child looks it
  // up. Skipping the children of a dropped node keeps this true: no descendant is reached whose
  // parent was not copied.
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    const int node = walk.GetNode();
    if (dropped[static_cast<std::size_t>(node)]) {
      walk.SkipChildren();
      continue;
    }
    const int parent = tree.GetParent(node);
    int added = kept.AddNode(parent < 0 ? -1 : index[parent], *tree.GetNode(node));
    index[node] = added;
    // The tree holds property sets beside the node, so copying the node does not bring them along.
    // They are written only where there are some.
    if (!tree.GetNodePropertySets(node).IsEmpty()) *kept.EditNodePropertySets(added) = tree.GetNodePropertySets(node);
  }
  // References remain even when the instance that defines them is dropped. They then point to -1,
  // and the others are moved to the new index, since dropping nodes shifts the numbering.
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    TORVEBOMAssemblyReference reference = *tree.GetReference(i);
    auto found = index.find(reference.definitionNode);
    reference.definitionNode = found != index.end() ? found->second : -1;
    kept.AddReference(reference);
  }
  return kept;
}

TEST(PruningRule, DropsExactlyWhatTheLibrarysPassDrops) {
  const std::string files[] = {TORVEBOM_TEST_DATA "/host/pruning_cases.xml",
                               TORVEBOM_TEST_DATA "/hostile/reflink_cycles.xml",
                               TORVEBOM_TEST_DATA "/check/file_paths.xml",
                               TORVEBOM_EXAMPLES "/machine/machine.xml",
                               TORVEBOM_TEST_DATA "/reader/complete_model.xml",
                               TORVEBOM_EXAMPLES "/bracket/bracket.xml"};
  for (const std::string& file : files) {
    // The same file is read twice: once with missing components kept, so that the check sees each
    // instance, and once pruned by the library. Removing what the report names from the first must
    // give the second.
    Tree all = Read(file, true);
    Tree pruned = Read(file, false);
    TORVEBOMCheckReport report = Check(all, file);
    EXPECT_EQ((TORVEBOMAssemblyComparison::Join(
                  TORVEBOMAssemblyComparison::Compare(WithoutDropped(all, report), pruned, 0.0))).toUTF8(),
              "")
        << file;
    // Instances are counted without the root, hence the minus one. For pruning_cases.xml it is 14
    // - 8 = 6 instances, so the pruned tree has 7 nodes.
    EXPECT_EQ(report.counts.instances - report.counts.removed, pruned.GetNodeCount() - 1) << file;
  }
}

TEST(PruningRule, SaysWhyEachInstanceIsMissingAndWhichPathWasTried) {
  struct Expected {
    const char* code;
    const char* path;
    const char* text;
  };
  const std::string folder = TORVEBOM_TEST_DATA "/host/";
  const std::string file = folder + "pruning_cases.xml";
  // The order is that of the report. NoLink.1 appears twice because it has two separate faults, a
  // file that is not found and no RefLink id.
  const Expected expected[] = {
      {"L102", "Pruning/Absent.1", "document \"AbsentPart\": file not found: parts/absent.prt"},
      {"L102", "Pruning/Absent.2", "document \"AbsentPart\": file not found: parts/absent.prt"},
      {"L101", "Pruning/Marked.1", "document \"MarkedPart\" is marked missing (parts/marked.prt)"},
      {"L102", "Pruning/Emptied.1", "document \"AbsentAssembly2\": file not found: assemblies/absent_too.asm"},
      {"L102", "Pruning/Emptied.1/Absent.3", "document \"AbsentPart\": file not found: parts/absent.prt"},
      {"L101", "Pruning/MarkedAssembly.1", "document \"MarkedAssembly\" is marked missing (assemblies/marked.asm)"},
      {"L102", "Pruning/NoLink.1", "document \"Nameless\": file not found: parts/nowhere.prt"},
      {"L107", "Pruning/NoLink.1", "the instance has no RefLink id, empty or absent: it names no document"},
      {"L107", "Pruning/NoLinkAssembly.1", "the instance has no RefLink id, empty or absent: it names no document"},
      {"L105", "Pruning/Unknown.1", "RefLink \"Nobody\" names no registered document or reference"},
  };
  const TORVEBOMCheckReport report = Check(Read(file), file);
  ASSERT_EQ(report.findings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TORVEBOMFinding& finding = report.findings[i];
    EXPECT_EQ(finding.code, expected[i].code) << expected[i].path;
    EXPECT_EQ(finding.severity, TORVEBOMSeverity::Error) << expected[i].path;
    EXPECT_EQ(finding.path, expected[i].path);
    std::string text = expected[i].text;
    // The expected texts hold short paths, while the report gives the path it tried, below the
    // folder of the file. This finds where the path starts: after the last space for a file not
    // found, after the bracket for a marked document. Texts without a path are left alone. It
    // relies on the paths having no spaces.
    const std::size_t relative = text.find(": file not found: ") != std::string::npos ? text.rfind(' ') + 1
                                 : text.find(" (") != std::string::npos              ? text.rfind('(') + 1
                                                                                     : std::string::npos;
    if (relative != std::string::npos) text.insert(relative, folder);
    EXPECT_EQ(finding.text, text);
  }
  EXPECT_EQ(report.counts.instances, 14);
  // Seven instances above carry L101 or L102. The eighth has no finding of its own and goes with a
  // dropped parent.
  EXPECT_EQ(report.counts.removed, 8);
}

TEST(PruningRule, KeptMissingComponentsHaveCodesOfTheirOwn) {
  const std::string file = TORVEBOM_EXAMPLES "/machine/machine.xml";
  TORVEBOMCheckSettings settings;
  settings.eBomFile = file;
  // With this set, missing components are reported as L103 and L104 in place of L101 and L102, so
  // a reader of the report can tell kept instances from dropped ones. R601 concerns no instance
  // and so has no path.
  settings.keptMissing = true;
  const TORVEBOMCheckReport report = TORVEBOMCheck::Run(Read(file), settings);
  EXPECT_EQ(CodesAndPaths(report),
            (std::vector<std::string>{"L103 Drive Unit/Encoder.1", "L104 Drive Unit/CableGland.1", "R601"}));
}

TEST(PruningRule, PathsOutsideTheFolderDevicesAndFoldersAreTriedAsTheyStand) {
  const std::string file = TORVEBOM_TEST_DATA "/check/file_paths.xml";
  const TORVEBOMCheckReport report = Check(Read(file), file);
  // Only the paths that lead to no file are listed; a folder at the path does not count as one.
  EXPECT_EQ(CodesAndPaths(report), (std::vector<std::string>{"L102 Paths/OutsideAbsent.1", "L102 Paths/Folder.1",
                                                             "L102 Paths/Absolute.1", "L102 Paths/Empty.1"}));
  // A document without a file name gets L102 too, but its text names no path because there was
  // none to try.
  EXPECT_EQ(report.findings.back().text, "document \"Empty\" names no file");
}

TEST(PruningRule, SearchFoldersSayWhereAFileOfThatNameIs) {
  torvtest::ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "elsewhere/parts");
  // The unnamed stream closes at the end of the statement, so the file is on disk before the check
  // looks for it.
  std::ofstream(scratch / "elsewhere/parts/absent.prt") << "x";
  std::filesystem::create_directories(scratch / "flat");
  // The document asks for assemblies/absent_too.asm. Here the file lies without that subfolder, so
  // it can be found only by its name.
  std::ofstream(scratch / "flat/absent_too.asm") << "x";
  const std::string file = TORVEBOM_TEST_DATA "/host/pruning_cases.xml";
  // The folder "nothing" is not created: a search folder that does not exist must not stop the
  // search in those after it.
  const TORVEBOMCheckReport report =
      Check(Read(file), file, {scratch / "nothing", scratch / "flat", scratch / "elsewhere"});
  std::map<std::string, std::string> texts;
  for (const TORVEBOMFinding& finding : report.findings) texts[finding.path] = finding.text;
  const std::string at = "; a file of that name is at ";
  EXPECT_NE(texts["Pruning/Absent.1"].find(at + scratch / "elsewhere/parts/absent.prt"), std::string::npos);
  EXPECT_NE(texts["Pruning/Emptied.1"].find(at + scratch / "flat/absent_too.asm"), std::string::npos);
  EXPECT_EQ(texts["Pruning/NoLink.1"].find(at), std::string::npos);
  // Finding a file elsewhere only adds a hint to the text. The finding itself stays, so the number
  // is the same as without search folders.
  EXPECT_EQ(report.findings.size(), 10u);  // with the two L107 of the instances without a RefLink
}

}  // namespace
