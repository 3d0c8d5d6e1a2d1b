// The check decides by the link pass's rules which instances the default reading
// drops; on real files that decision must be exactly what the library's pass does.
#include <map>
#include <sstream>

#include "HostTestSupport.h"
#include "host/MissingComponentCheck.h"
#include "host/ReadingDocument.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {

using namespace hosttest;
using ebomhost::CheckReport;
using ebomhost::MissingComponentCheck;
using ebomhost::MissingReason;
using Tree = TORVEBOMAssemblyTree;

// Loads the file and then imports it. With keepMissing false the library's own pass prunes the
// tree; with true the tree stays whole, as the check needs it.
Tree Read(const std::string& path, bool keepMissing) {
  ebomhost::ReadingDocument reading(path);
  reading.Load(keepMissing, false);
  Tree tree;
  reading.Import(tree);
  return tree;
}

// `tree` without the subtrees of the nodes the report drops, as the pass leaves it.
Tree WithoutDropped(const Tree& tree, const CheckReport& report) {
  // One flag for each node, so the walk below can look up its decision directly by index.
  std::vector<bool> dropped(static_cast<std::size_t>(tree.GetNodeCount()), false);
  for (const ebomhost::MissingComponent& missing : report.missing)
    if (missing.dropped) dropped[static_cast<std::size_t>(missing.node)] = true;
  Tree kept = tree;
  kept.Clear();
  kept.SetUnit(tree.GetUnit());
  // Documents are copied completely and in order, because nodes refer to them by index; leaving
  // one out would shift the rest.
  for (int i = 0; i < tree.GetDocumentCount(); ++i) kept.AddDocument(*tree.GetDocument(i));
  // Maps a node's index in the whole tree to its index in the pruned one. Nodes inside dropped
  // subtrees never get an entry.
  std::map<int, int> index;
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    const int node = walk.GetNode();
    if (dropped[static_cast<std::size_t>(node)]) {
      // The dropped node takes its whole subtree along, whether or not the report lists the nodes
      // inside it.
      walk.SkipChildren();
      continue;
    }
    const int parent = tree.GetParent(node);
    // A parent is entered before its children, so its new index is already in the map. The root
    // keeps -1.
    int added = kept.AddNode(parent < 0 ? -1 : index[parent], *tree.GetNode(node));
    index[node] = added;
    // Copied only when there is something to copy, so a node without sets is not opened for
    // editing.
    if (!tree.GetNodePropertySets(node).IsEmpty()) *kept.EditNodePropertySets(added) = tree.GetNodePropertySets(node);
  }
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    TORVEBOMAssemblyReference reference = *tree.GetReference(i);
    auto found = index.find(reference.definitionNode);
    // A definition inside a dropped subtree no longer exists; the reference itself stays, with -1
    // for its node.
    reference.definitionNode = found != index.end() ? found->second : -1;
    kept.AddReference(reference);
  }
  return kept;
}

// Reads each file twice, whole and pruned by the library. The check sees just the whole tree;
// removing what it reports has to give the pruned tree exactly.
TEST(MissingComponentCheck, DropsExactlyWhatTheLibrarysPassDrops) {
  const std::string files[] = {TORVEBOM_TEST_DATA "/host/pruning_cases.xml",
                               TORVEBOM_EXAMPLES "/machine/machine.xml",
                               TORVEBOM_TEST_DATA "/reader/complete_model.xml",
                               TORVEBOM_EXAMPLES "/bracket/bracket.xml"};
  for (const std::string& file : files) {
    Tree all = Read(file, true);
    Tree pruned = Read(file, false);
    CheckReport report = MissingComponentCheck::Analyse(all, file, {});
    // The differences are joined into one text, so a failure prints them all. The tolerance of 0.0
    // suits copied values, which went through no arithmetic.
    EXPECT_EQ((TORVEBOMAssemblyComparison::Join(
                  TORVEBOMAssemblyComparison::Compare(WithoutDropped(all, report), pruned, 0.0))).toUTF8(),
              "")
        << file;
    // The root is a node but not an instance, hence the 1. In pruning_cases.xml 14 instances less
    // 8 removed leave 6, so the pruned tree has 7 nodes.
    EXPECT_EQ(report.instances - report.removed, pruned.GetNodeCount() - 1) << file;
  }
}

std::string Utf8Path(const Tree& tree, int node) { return tree.GetPath(node).toUTF8(); }

// Pins the reason, the path tried and the decision for each missing instance, in the order of the
// report.
TEST(MissingComponentCheck, SaysWhyEachInstanceIsMissingAndWhichPathWasTried) {
  const std::string file = TORVEBOM_TEST_DATA "/host/pruning_cases.xml";
  Tree tree = Read(file, true);
  CheckReport report = MissingComponentCheck::Analyse(tree, file, {});
  struct Expected {
    const char* path;
    MissingReason reason;
    const char* tried;
    bool dropped;
  };
  const std::string folder = TORVEBOM_TEST_DATA "/host/";
  // Emptied.1 and the Absent.3 below it are both listed: a dropped parent does not hide a missing
  // child. Unknown.1 is missing but not dropped, since its link names no registered document.
  const Expected expected[] = {
      {"Pruning/Absent.1", MissingReason::kFileNotFound, "parts/absent.prt", true},
      {"Pruning/Absent.2", MissingReason::kFileNotFound, "parts/absent.prt", true},
      {"Pruning/Marked.1", MissingReason::kMarkedMissing, "parts/marked.prt", true},
      {"Pruning/Emptied.1", MissingReason::kFileNotFound, "assemblies/absent_too.asm", true},
      {"Pruning/Emptied.1/Absent.3", MissingReason::kFileNotFound, "parts/absent.prt", true},
      {"Pruning/MarkedAssembly.1", MissingReason::kMarkedMissing, "assemblies/marked.asm", true},
      {"Pruning/NoLink.1", MissingReason::kFileNotFound, "parts/nowhere.prt", true},
      {"Pruning/Unknown.1", MissingReason::kNotRegistered, "", false},
  };
  // Stops here on a different count, because the loop indexes the report by the positions of the
  // expected list.
  ASSERT_EQ(report.missing.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ebomhost::MissingComponent& missing = report.missing[i];
    EXPECT_EQ(Utf8Path(tree, missing.node), expected[i].path);
    EXPECT_EQ(missing.reason, expected[i].reason) << expected[i].path;
    // Paths are resolved against the folder of the E-BOM file. An unregistered link has no
    // document and so no path to try.
    EXPECT_EQ(missing.triedPath, *expected[i].tried == '\0' ? "" : folder + expected[i].tried) << expected[i].path;
    EXPECT_EQ(missing.dropped, expected[i].dropped) << expected[i].path;
    EXPECT_EQ(missing.foundAt, "") << expected[i].path;
  }
  EXPECT_EQ(report.instances, 14);
  // Seven entries are dropped, yet 8 instances go: the eighth lies below a dropped one and is not
  // missing itself.
  EXPECT_EQ(report.removed, 8);
  // Children without Position have a zero, singular placement; these all have one.
  EXPECT_TRUE(report.warnings.empty());
}

// Search folders only add a hint about where a file could be found; the missing components and
// their number stay the same.
TEST(MissingComponentCheck, SearchFoldersSayWhereAFileOfThatNameIs) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "elsewhere/parts");
  // Two layouts are prepared: here the file keeps its relative path parts/absent.prt, while flat/
  // holds absent_too.asm without the assemblies/ part of its path.
  std::ofstream(scratch / "elsewhere/parts/absent.prt") << "x";
  std::filesystem::create_directories(scratch / "flat");
  std::ofstream(scratch / "flat/absent_too.asm") << "x";
  const std::string file = TORVEBOM_TEST_DATA "/host/pruning_cases.xml";
  Tree tree = Read(file, true);
  // The folder "nothing" is never created, so a search folder that does not exist has to be passed
  // over.
  CheckReport report = MissingComponentCheck::Analyse(tree, file, {scratch / "nothing", scratch / "flat", scratch / "elsewhere"});
  std::map<std::string, std::string> found;
  for (const ebomhost::MissingComponent& missing : report.missing) found[Utf8Path(tree, missing.node)] = missing.foundAt;
  EXPECT_EQ(found["Pruning/Absent.1"], scratch / "elsewhere/parts/absent.prt");
  EXPECT_EQ(found["Pruning/Emptied.1"], scratch / "flat/absent_too.asm");
  EXPECT_EQ(found["Pruning/NoLink.1"], "");
  // What was resolved does not change.
  EXPECT_EQ(report.missing.size(), 8u);
}

// Compares the complete output, which fixes the wording, the order of the findings and the counts
// together.
TEST(MissingComponentCheck, PrintsOneLinePerFinding) {
  const std::string file = TORVEBOM_EXAMPLES "/machine/machine.xml";
  Tree tree = Read(file, true);
  CheckReport report = MissingComponentCheck::Analyse(tree, file, {});
  std::ostringstream out;
  MissingComponentCheck::Print(tree, report, file, false, false, out);
  const std::string folder = TORVEBOM_EXAMPLES "/machine/";
  EXPECT_EQ(out.str(), file + ": 12 instances (2 dropped), 12 linked to a document; 12 documents, 11 references, 11 of "
                              "11 representations bound to a shape document\n"
                              "  dropped: Drive Unit/Encoder.1: document \"Encoder\" is marked missing (" +
                              folder + "parts/encoder_e50.prt)\n  dropped: Drive Unit/CableGland.1: document "
                              "\"CableGland\": file not found: " +
                              folder + "parts/cable_gland_m20.prt\n");
  std::ostringstream kept;
  // The same report is printed again with the flag set: the findings stay, and "dropped" turns
  // into "kept as missing".
  MissingComponentCheck::Print(tree, report, file, true, false, kept);
  EXPECT_NE(kept.str().find("  kept as missing: Drive Unit/Encoder.1: "), std::string::npos);
}

TEST(MissingComponentCheck, WarnsAboutTransformsWithTheInstancesPath) {
  Tree tree = SmallTree();
  // Turns one diagonal entry of an otherwise unrotated placement: -1 * 1 * 1 gives the determinant
  // -1, a mirror image.
  tree.GetNode(1)->transform[0] = -1.0;
  // A value-initialized transform has determinant 0. Ghost.1 has no document, so placements are
  // checked for unresolved instances too.
  tree.GetNode(4)->transform = TORVEBOMTransform{};
  // No such file exists: the tree comes from memory, and the path serves only to resolve the
  // documents' paths.
  CheckReport report = MissingComponentCheck::Analyse(tree, "/nowhere/frame.xml", {});
  ASSERT_EQ(report.warnings.size(), 2u);
  EXPECT_EQ(Utf8Path(tree, report.warnings[0].node), "Frame/Bolt.1");
  EXPECT_EQ(report.warnings[0].problem, "mirroring placement (determinant -1)");
  EXPECT_EQ(Utf8Path(tree, report.warnings[1].node), "Frame/Ghost.1");
  EXPECT_EQ(report.warnings[1].problem, "singular placement (determinant 0)");
}

}  // namespace
