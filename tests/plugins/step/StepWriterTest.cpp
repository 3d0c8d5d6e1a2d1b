// The STEP writer through the library: placements STEP cannot carry are refused with
// one line and no file, hostile names cannot break the file, units and the records
// come back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/step/TORVEBOMStepReader.h"
#include "plugins/step/TORVEBOMStepWriter.h"
#include "tests/support/TestFiles.h"

namespace {

// Builds a root with the given children, all using one part document. The tests rely on the
// indexes: node 0 is the root and the children follow from 1; document 0 is the root's and 1 the
// part's.
TORVEBOMAssemblyTree TreeWith(const std::vector<std::pair<const char16_t*, TORVEBOMTransform>>& children) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyDocument root;
  root.name = TORVString(u"Top");
  root.identifier = TORVString(u"top.asm");
  root.filePath = TORVString(u"top.asm");
  root.sourceUuid = TORVString(u"top.asm");
  root.role = TORVEBOMDocumentRole::Root;
  tree.AddDocument(root);
  TORVEBOMAssemblyDocument part;
  part.name = TORVString(u"Part");
  part.identifier = TORVString(u"Part");
  part.filePath = TORVString(u"parts/part.prt");
  part.sourceUuid = TORVString(u"part.prt");
  const int partDocument = tree.AddDocument(part);
  TORVEBOMAssemblyNode top;
  top.name = TORVString(u"Top");
  top.identifier = TORVString(u"Top");
  tree.AddNode(TORVEBOMAssemblyTree::kNone, top);
  for (const auto& child : children) {
    TORVEBOMAssemblyNode node;
    node.name = TORVString(child.first);
    node.identifier = TORVString(child.first);
    node.document = node.sourceDocument = partDocument;
    node.transform = child.second;
    tree.AddNode(0, node);
  }
  return tree;
}

// Tells whether anything stands at the path, so a test can prove that a refused write left no
// file.
bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

struct RefusedCase {
  const char* label;
  TORVEBOMTransform transform;
  // The code the writer must put in brackets after the instance's path.
  const char* code;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Each matrix is wrong in one way. The singular one has a third row of zeros; the scaled one has
// perpendicular axes of length 2; the mirrored one has unit axes but the determinant -1, so only
// its handedness is wrong.
const RefusedCase kRefused[] = {
    {"not_finite", {1, 0, 0, 0, 1, 0, 0, 0, 1, kNaN, 0, 0}, "T201"},
    {"singular", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "T202"},
    {"scaled", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, "T203"},
    {"mirrored", {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0}, "T204"},
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.label; }

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// A sound instance stands before the bad one, so the message must pick out Top/Bad.1 alone and
// count one instance, not two.
TEST_P(Refused, PlacementsWriteNothingAndNameTheInstance) {
  const RefusedCase& c = GetParam();
  const TORVEBOMAssemblyTree tree = TreeWith({{u"Good.1", TORVEBOMIdentityTransform()}, {u"Bad.1", c.transform}});
  torvtest::ScratchFolder scratch("torvebom-step-refused");
  TORVEBOMStepWriteReport report;
  EXPECT_FALSE(TORVEBOMStepWriter::Write(tree, scratch.File("out.stp"), TORVEBOMStepWriteOptions{}, report));
  EXPECT_EQ(report.error, std::string("STEP cannot carry the placement of 1 instance: Top/Bad.1 (") + c.code +
                              ") (see ebom check)");
  EXPECT_FALSE(Exists(scratch.File("out.stp")));
}

INSTANTIATE_TEST_SUITE_P(Table, Refused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

TEST(StepWriter, NamesTenRefusedInstancesAndCountsTheRest) {
  // Twelve copies of one mirrored child. Ten are named in the message, which leaves "2 more".
  std::vector<std::pair<const char16_t*, TORVEBOMTransform>> children(12, {u"M", {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0}});
  const TORVEBOMAssemblyTree tree = TreeWith(children);
  TORVEBOMStepWriteReport report;
  EXPECT_FALSE(TORVEBOMStepWriter::Write(tree, ::testing::TempDir() + "/never.stp", TORVEBOMStepWriteOptions{}, report));
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the message.
  EXPECT_EQ(report.error.rfind("STEP cannot carry the placements of 12 instances: Top/M (T204), ", 0), 0u) << report.error;
  EXPECT_NE(report.error.find(", and 2 more (see ebom check)"), std::string::npos) << report.error;
}

// The same text, with apostrophes, line breaks, a forged record, a backslash, a control character
// and characters outside ASCII, goes into the instance's name and identifier, its configuration, a
// property set's name and a value. Each but the identifier is compared after reading back.
TEST(StepWriter, HostileNamesCannotBreakTheFile) {
  const char16_t* hostile = u"x');\n#1=PRODUCT('evil','evil','',(#3));\nENDSEC;\\ \u00e4\u4e2d\U0001F600\x01";
  TORVEBOMAssemblyTree tree = TreeWith({{hostile, {0, 0, 1, 0, 1, 0, -1, 0, 0, -210, 0, 112}}});
  TORVEBOMAssemblyPropertySets* sets = tree.EditNodePropertySets(1);
  const int set = sets->AddSet(TORVEBOMPropertySetKind::BIM, TORVString(hostile));
  TORVEBOMAssemblyParam param;
  param.name = TORVString(u"Torque");
  param.value = TORVString(hostile);
  param.valueType = 3;
  sets->AddParam(TORVEBOMPropertySetKind::BIM, set, param);
  tree.GetNode(1)->configName = TORVString(hostile);
  torvtest::ScratchFolder scratch("torvebom-step-hostile");
  TORVEBOMStepWriteOptions options;
  // The header's file name comes from the options and needs escaping too.
  options.fileName = "x');ENDSEC;";
  TORVEBOMStepWriteReport report;
  ASSERT_TRUE(TORVEBOMStepWriter::Write(tree, scratch.File("h.stp"), options, report)) << report.error;
  const std::string text = torvtest::ReadBytes(scratch.File("h.stp"));
  // Printable ASCII only, and the two sections' ENDSEC; alone on their lines.
  for (char c : text) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  std::size_t ends = 0;
  // Moves on by one character and not by the match's length, because two such lines in a row share
  // a line break. The header and data sections give two.
  for (std::size_t at = text.find("\nENDSEC;\n"); at != std::string::npos; at = text.find("\nENDSEC;\n", at + 1)) ++ends;
  EXPECT_EQ(ends, 2u);
  // A forged record would have to start a line; inside an escaped string its line break is gone.
  EXPECT_EQ(text.find("\n#1=PRODUCT"), std::string::npos);
  TORVEBOMAssemblyTree back;
  TORVEBOMStepReadReport read;
  ASSERT_TRUE(TORVEBOMStepReader::Read(scratch.File("h.stp"), back, read)) << read.error;
  ASSERT_EQ(back.GetNodeCount(), 2);
  EXPECT_EQ(back.GetNode(1)->name, TORVString(hostile));
  EXPECT_EQ(back.GetNode(1)->configName, TORVString(hostile));
  const TORVEBOMAssemblyPropertySet& bim = *back.GetNodePropertySets(1).GetSet(TORVEBOMPropertySetKind::BIM, 0);
  EXPECT_EQ(bim.name, TORVString(hostile));
  EXPECT_EQ(bim.params[0].value, TORVString(hostile));
  EXPECT_EQ(bim.params[0].valueType, 3);
  // A quarter turn about y. Its entries are only 0, 1 and -1, so an axis recomputed from the other
  // two has no rounding error and exact equality can be asked for.
  const TORVEBOMTransform expected{0, 0, 1, 0, 1, 0, -1, 0, 0, -210, 0, 112};
  EXPECT_EQ(back.GetNode(1)->transform, expected);
}

// The placement must come back as the same number in the same unit. A 1.5 in inches that returned
// as 38.1 in millimetres would fail both checks.
TEST(StepWriter, WritesEachUnitAsStepNamesIt) {
  for (TORVUnit unit : {TORV_UNIT_MILLIMETER, TORV_UNIT_METER, TORV_UNIT_MICROMETER, TORV_UNIT_INCH, TORV_UNIT_FOOT}) {
    TORVEBOMAssemblyTree tree = TreeWith({{u"P.1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1.5, 0, 0}}});
    tree.SetUnit(unit);
    const std::string path = ::testing::TempDir() + "/unit.stp";
    TORVEBOMStepWriteReport report;
    ASSERT_TRUE(TORVEBOMStepWriter::Write(tree, path, TORVEBOMStepWriteOptions{}, report)) << report.error;
    TORVEBOMAssemblyTree back;
    TORVEBOMStepReadReport read;
    ASSERT_TRUE(TORVEBOMStepReader::Read(path, back, read)) << read.error;
    EXPECT_EQ(back.GetUnit(), unit);
    EXPECT_EQ(back.GetNode(1)->transform[9], 1.5);
  }
}

// Both instances use one part document but have different children, so they cannot share one
// product structure. Merging them would put both inner nodes under each and give seven nodes
// instead of five.
TEST(StepWriter, KeepsARootPlacementAndASubAssemblyPlacedTwice) {
  TORVEBOMAssemblyTree tree = TreeWith({{u"A.1", TORVEBOMIdentityTransform()}, {u"A.2", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 9}}});
  tree.GetNode(0)->transform = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7};
  // Both instances of the part become assemblies with children of their own.
  TORVEBOMAssemblyNode inner;
  inner.name = TORVString(u"Inner.1");
  inner.identifier = TORVString(u"Inner.1");
  tree.AddNode(1, inner);
  // Only the name changes; the second inner node keeps the identifier Inner.1. The parents 1 and 2
  // are A.1 and A.2.
  inner.name = TORVString(u"Inner.2");
  tree.AddNode(2, inner);
  const std::string path = ::testing::TempDir() + "/twice.stp";
  TORVEBOMStepWriteReport report;
  ASSERT_TRUE(TORVEBOMStepWriter::Write(tree, path, TORVEBOMStepWriteOptions{}, report)) << report.error;
  TORVEBOMAssemblyTree back;
  TORVEBOMStepReadReport read;
  ASSERT_TRUE(TORVEBOMStepReader::Read(path, back, read)) << read.error;
  EXPECT_EQ(back.GetNodeCount(), 5);
  const int first = back.FindNode(TORVString(u"Top/A.1/Inner.1"));
  const int second = back.FindNode(TORVString(u"Top/A.2/Inner.2"));
  // Both paths must be found before their results are used as node indexes.
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(back.GetNode(back.FindNode(TORVString(u"Top/A.2")))->transform[11], 9.0);
  // The root's own placement has to survive as well, although no parent places it.
  EXPECT_EQ(back.GetNode(0)->transform[11], 7.0);
  EXPECT_EQ(back.GetNode(first)->document, -1);  // a node without a document stays without one
  // The root's and the part's document: placing the part twice must not add another.
  EXPECT_EQ(back.GetDocumentCount(), 2);
  EXPECT_EQ(read.notes, "");
}

}  // namespace
