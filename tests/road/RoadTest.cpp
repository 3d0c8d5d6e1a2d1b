// The road as a C++ program meets it: a file read into a tree or refused with a
// structured failure, a tree written and read back, the messages of each thread kept
// apart, and formats plugged in by extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoad.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"
#include "tests/support/TestFiles.h"

namespace {

using torvtest::ScratchFolder;

// Runs TORVEBOMRoad on fixture files, an example machine and files in scratch folders that go away
// with each test. Reads fill a tree the caller owns, and a refusal arrives as a thrown
// TORVEBOMRoadError. FailureOf turns that throw into a value, so the tests can compare its kind,
// place, errno and messages. Tests that write catch the error themselves.
const std::string kReader = TORVEBOM_TEST_DATA "/reader/";
const std::string kMachine = TORVEBOM_TEST_DATA "/../../examples/machine/machine.xml";

// A read that succeeds marks the test failed without stopping it and returns a default failure, so
// the caller's comparisons still run. Only TORVEBOMRoadError is caught; another exception ends the
// test.
TORVEBOMRoadFailure FailureOf(const std::string& path, const TORVEBOMRoadOptions& options = {}) {
  TORVEBOMAssemblyTree tree;
  try {
    TORVEBOMRoad::ReadFile(path, options, tree);
  } catch (const TORVEBOMRoadError& error) {
    EXPECT_EQ(error.what(), error.Failure().Sentence());
    return error.Failure();
  }
  ADD_FAILURE() << path << " was read";
  return {};
}

TEST(Road, BadFilesFailWithTheirKindPlaceAndSentence) {
  struct Case {
    std::string file;
    TORVEBOMRoadFailureKind kind;
    int line;
    int column;
    std::string sentence;  // after the path
  };
  // Line and column are 0 when the failure has no place in the text, as for a folder or a missing
  // file. entity_bomb.xml shares the kind Truncated with broken XML, so only its sentence tells
  // the refusal apart.
  const Case cases[] = {
      {"empty.xml", TORVEBOMRoadFailureKind::Empty, 1, 1, ": not an E-BOM file: it is empty"},
      {"no_ebom_element.xml", TORVEBOMRoadFailureKind::NotEBom, 0, 0,
       ": not an E-BOM file: well-formed XML without an E-BOM element"},
      {"not_well_formed.xml", TORVEBOMRoadFailureKind::Truncated, 11, 3,
       ": it is not a well-formed E-BOM file: parsing stopped at line 11, column 3 (mismatched tag)"},
      {"truncated.xml", TORVEBOMRoadFailureKind::Truncated, 17, 1,
       ": it is not a well-formed E-BOM file: parsing stopped at line 17, column 1 (unclosed token)"},
      {"entity_bomb.xml", TORVEBOMRoadFailureKind::Truncated, 21, 1,
       ": refused: entity expansion beyond the safe limit (line 21, column 1)"},
      {"missing.xml", TORVEBOMRoadFailureKind::System, 0, 0, ": No such file or directory"},
      {"parts", TORVEBOMRoadFailureKind::Folder, 0, 0, ": it is a folder, not an E-BOM file"},
  };
  for (const Case& c : cases) {
    const std::string path = kReader + c.file;
    const TORVEBOMRoadFailure failure = FailureOf(path);
    EXPECT_EQ(failure.kind, c.kind) << c.file << ": " << TORVEBOMRoadFailureKindName(failure.kind);
    EXPECT_EQ(failure.path, path);
    EXPECT_EQ(failure.line, c.line) << c.file;
    EXPECT_EQ(failure.column, c.column) << c.file;
    const std::string sentence = failure.Sentence();
    // Searched for, not compared whole, so words may stand before the path; for empty.xml the
    // sentence must contain the path followed directly by ": not an E-BOM file: it is empty".
    EXPECT_NE(sentence.find(path + c.sentence), std::string::npos) << sentence;
  }
  // The table has no errno column, so the system error is checked apart.
  EXPECT_EQ(FailureOf(kReader + "missing.xml").error, ENOENT);
  // The library's messages of a failed load come with the failure, not on stderr.
  const TORVEBOMRoadFailure truncated = FailureOf(kReader + "truncated.xml");
  EXPECT_TRUE(std::any_of(truncated.messages.begin(), truncated.messages.end(), [](const TORVEBOMRoadMessage& m) {
    return m.kind == TORVMessageKind::Error && m.text.find("is not well-formed at line 17, column 1") != std::string::npos;
  }));
}

TEST(Road, ATreeWrittenReadsBackTheSameInAnyUnit) {
  ScratchFolder scratch;
  TORVEBOMAssemblyTree tree;
  // Missing components kept: the copy lies where its part files are not.
  TORVEBOMRoadOptions keep;
  keep.keepMissing = true;
  const TORVEBOMRoadRead read = TORVEBOMRoad::ReadFile(kMachine, keep, tree);
  // More than one node is required, since comparing trivial trees below would prove little about
  // the round trip.
  EXPECT_GT(tree.GetNodeCount(), 1);
  EXPECT_GT(read.size, 0);
  TORVEBOMRoad::WriteFile(tree, scratch / "copy.xml", keep);
  TORVEBOMAssemblyTree again;
  TORVEBOMRoad::ReadFile(scratch / "copy.xml", keep, again);
  // No differences join to an empty text; otherwise the assertion prints the differing lines. Real
  // numbers may differ by 1e-9.
  EXPECT_EQ(TORVEBOMAssemblyComparison::Join(TORVEBOMAssemblyComparison::Compare(tree, again, 1e-9)).toUTF8(), "");

  TORVEBOMRoadOptions inches;
  inches.unit = TORV_UNIT_INCH;
  TORVEBOMAssemblyTree inInches;
  // fileUnit reports the unit the file was in, even when the tree is asked for in another; the
  // first read set no unit, so its tree serves as the reference.
  EXPECT_EQ(TORVEBOMRoad::ReadFile(kMachine, inches, inInches).fileUnit, tree.GetUnit());
  EXPECT_EQ(inInches.GetUnit(), TORV_UNIT_INCH);

  // A missing folder is a write failure with its errno, and nothing is left behind.
  try {
    TORVEBOMRoad::WriteFile(tree, scratch / "no/such/folder/x.xml", {});
    ADD_FAILURE() << "written into a missing folder";
  } catch (const TORVEBOMRoadError& error) {
    EXPECT_EQ(error.Failure().kind, TORVEBOMRoadFailureKind::Write);
    EXPECT_EQ(error.Failure().error, ENOENT);
  }
  TORVEBOMAssemblyTree empty;
  EXPECT_THROW(TORVEBOMRoad::WriteFile(empty, scratch / "empty.xml", {}), TORVEBOMRoadError);
  // Opening the target for reading must fail, which shows that the refused write left no file
  // under that name.
  std::ifstream none(scratch / "empty.xml");
  EXPECT_FALSE(none.good());
}

TEST(Road, EachThreadKeepsItsOwnMessages) {
  // two_units.xml warns about its second unit; the machine reads without a warning.
  TORVEBOMRoadRead warned;
  TORVEBOMRoadRead quiet;
  std::thread other([&] {
    TORVEBOMAssemblyTree tree;
    warned = TORVEBOMRoad::ReadFile(kReader + "two_units.xml", {}, tree);
  });
  TORVEBOMAssemblyTree tree;
  quiet = TORVEBOMRoad::ReadFile(kMachine, {}, tree);
  // Each thread fills only its own result, and the join comes before warned is looked at, so no
  // lock is needed.
  other.join();
  EXPECT_FALSE(warned.messages.empty());
  for (const TORVEBOMRoadMessage& message : quiet.messages) ADD_FAILURE() << message.text;
}

TEST(Road, FormatsPlugInByExtension) {
  ScratchFolder scratch;
  std::ofstream(scratch / "a.demo") << "Demo";
  int read = 0;
  int written = 0;
  // Registered with a dot and in capitals, the extension is listed below as "demo" after the
  // built-in "xml".
  TORVEBOMRoad::RegisterFormat(
      ".DEMO",
      [&](const std::string& path, const TORVEBOMRoadOptions&, TORVEBOMAssemblyTree& tree) {
        ++read;
        // Counted before this throw, so a failed read still raises the counter.
        if (path.find("bad") != std::string::npos)
          throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::NoModel, path, "cannot read " + path + ": no demo");
        TORVEBOMAssemblyDocument document;
        document.name = TORVString(u"Demo");
        tree.AddDocument(document);
        TORVEBOMAssemblyNode node;
        node.name = TORVString(u"Demo");
        tree.AddNode(-1, node);
      },
      [&](const TORVEBOMAssemblyTree& tree, const std::string& path, const TORVEBOMRoadOptions&) {
        ++written;
        // The node count is the whole content, which lets the test see which tree reached the
        // writer.
        std::ofstream(path) << tree.GetNodeCount();
      });
  EXPECT_EQ(TORVEBOMRoad::ReadExtensions(), (std::vector<std::string>{"xml", "demo"}));
  EXPECT_EQ(TORVEBOMRoad::WriteExtensions(), (std::vector<std::string>{"xml", "demo"}));

  TORVEBOMAssemblyTree tree;
  TORVEBOMRoad::ReadFile(scratch / "a.demo", {}, tree);
  EXPECT_EQ(read, 1);
  EXPECT_EQ(tree.GetNodeCount(), 1);
  // E-BOM into the format: the plug-in writes through the road's temporary file.
  TORVEBOMRoad::Translate(kMachine, scratch / "m.demo", {});
  EXPECT_EQ(written, 1);
  std::ifstream out(scratch / "m.demo");
  int nodes = 0;
  out >> nodes;
  // More than 1 means the machine's tree was written, not the one-node tree the demo reader
  // builds.
  EXPECT_GT(nodes, 1);
  // The road checks the input before a plug-in runs, and a plug-in's failure is the road's.
  EXPECT_EQ(FailureOf(scratch / "none.demo").kind, TORVEBOMRoadFailureKind::System);
  std::ofstream(scratch / "bad.demo") << "x";
  EXPECT_EQ(FailureOf(scratch / "bad.demo").Sentence(), "cannot read " + scratch / "bad.demo" + ": no demo");
  // Two calls: a.demo and bad.demo. Translate read XML, and none.demo failed before the plug-in
  // was reached.
  EXPECT_EQ(read, 2);
}

TEST(Road, TranslateRefusesToWriteItsInput) {
  ScratchFolder scratch;
  std::ifstream in(kMachine, std::ios::binary);
  // Works on a copy, so that the example machine stays intact should the refusal ever fail.
  std::ofstream(scratch / "m.xml", std::ios::binary) << in.rdbuf();
  try {
    TORVEBOMRoad::Translate(scratch / "m.xml", scratch / "m.xml", {});
    ADD_FAILURE() << "wrote its input";
  } catch (const TORVEBOMRoadError& error) {
    EXPECT_EQ(error.Failure().kind, TORVEBOMRoadFailureKind::SameFile);
  }
}

}  // namespace
