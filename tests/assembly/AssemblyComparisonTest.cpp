/*
 * Pins down what TORVEBOMAssemblyComparison reports for two assembly trees: which differences give
 * a line, how it is worded and in what order lines come. The usual test builds two equal trees
 * with MakeSample, changes one and compares the returned text exactly, so new wording in the
 * comparison must be carried over to this code. A table of single changes comes first; the tests
 * after it cover tolerance, special floating-point values, pairing of children, a missing root,
 * escaping, the line limit and joining. Many expectations rest on the sample's contents, such as
 * its three documents and two references.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AssemblySample.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"

namespace {
using namespace assembly_test;
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// The value from `a` stands left of != in each line and the one from `b` right of it. Tolerance 0
// asks for equal numbers, and 200 lines is far more than these small trees give, so the closing
// count of further differences does not get in the way.
std::vector<std::string> Diff(const Tree& a, const Tree& b, double tolerance = 0.0, int maxLines = 200) {
  return Lines(TORVEBOMAssemblyComparison::Compare(a, b, tolerance, maxLines));
}

// The samples are built separately, so equal content is what counts, not one object compared with
// itself. Two trees without a root assembly are equal as well; a root on one side only is a
// difference, as AMissingRootIsOneLine shows.
TEST(AssemblyComparison, EqualTreesGiveNoLines) {
  Sample a = MakeSample();
  Sample b = MakeSample();
  EXPECT_TRUE(Diff(a.tree, b.tree).empty());
  EXPECT_TRUE(Diff(Tree(), Tree()).empty());
}

// One row of the table. The change is made to the second sample alone, so the expected line has
// the sample's own value on the left and the changed one on the right.
struct MutationCase {
  const char* label;
  std::function<void(Sample&)> mutate;
  const char* line;
  // Lines that follow: a changed document identity shows again in every link to it.
  std::vector<std::string> more = {};
};

// Keeps no state: the test body builds two fresh samples for each row, so no row can affect
// another.
class EachKindOfDifference : public ::testing::TestWithParam<MutationCase> {};

TEST_P(EachKindOfDifference, GivesExactlyOneLineThatNamesIt) {
  const MutationCase& c = GetParam();
  Sample a = MakeSample();
  Sample b = MakeSample();
  c.mutate(b);
  std::vector<std::string> expected{c.line};
  expected.insert(expected.end(), c.more.begin(), c.more.end());
  // Whole vectors are compared, so an extra line, a missing line or two lines in the wrong order
  // fails the row. The label tells which row it was.
  EXPECT_EQ(Diff(a.tree, b.tree), expected) << c.label;
}

// `node` must be an index that exists in the sample's tree, such as s.plate1, because the pointer
// from GetNode is dereferenced directly.
TORVEBOMAssemblyNode& NodeOf(Sample& s, int node) { return *s.tree.GetNode(node); }
TORVEBOMAssemblyParam Param(const char* name, const char* value, int type) {
  TORVEBOMAssemblyParam param;
  param.name = T(name);
  param.value = T(value);
  param.valueType = type;
  return param;
}

// Headings use the first tree's names, so a renamed node is still reported under its old path.
// Document links are described by role and identifier, not by index: giving document 1 the
// identifier GB yields its own line and then one for each of the two links to it. Index -1 reads
// as none, while 42, beyond the sample's three documents, reads as an invalid index. The fourth
// colour value is expected with 17 significant digits, enough to tell any two doubles apart.
INSTANTIATE_TEST_SUITE_P(
    Table, EachKindOfDifference,
    ::testing::Values(
        MutationCase{"unit", [](Sample& s) { s.tree.SetUnit(TORV_UNIT_INCH); }, "tree: unit MILLIMETER != INCH"},
        MutationCase{"document count", [](Sample& s) { s.tree.AddDocument(TORVEBOMAssemblyDocument()); },
                     "tree: document count 3 != 4"},
        MutationCase{"document name", [](Sample& s) { s.tree.GetDocument(2)->name = T("Plate2"); },
                     "document 2 \"Plate\": name \"Plate\" != \"Plate2\""},
        MutationCase{"document type", [](Sample& s) { s.tree.GetDocument(2)->type = T("asm"); },
                     "document 2 \"Plate\": type \"prt\" != \"asm\""},
        MutationCase{"document file path", [](Sample& s) { s.tree.GetDocument(2)->filePath = T("p.prt"); },
                     "document 2 \"Plate\": file path \"parts/plate.prt\" != \"p.prt\""},
        MutationCase{"document identifier", [](Sample& s) { s.tree.GetDocument(1)->identifier = T("GB"); },
                     "document 1 \"Gearbox\": identifier \"Gearbox\" != \"GB\"",
                     {"reference 0 \"Gearbox\": source document definition document \"Gearbox\" != definition "
                      "document \"GB\"",
                      "node Drive/Gearbox.1: document definition document \"Gearbox\" != definition document "
                      "\"GB\""}},
        MutationCase{"document source UUID", [](Sample& s) { s.tree.GetDocument(2)->sourceUuid = T(""); },
                     "document 2 \"Plate\": source UUID \"plate.prt\" != \"\""},
        MutationCase{"document missing", [](Sample& s) { s.tree.GetDocument(2)->missing = true; },
                     "document 2 \"Plate\": missing false != true"},
        MutationCase{"document role",
                     [](Sample& s) { s.tree.GetDocument(2)->role = TORVEBOMDocumentRole::Reference; },
                     "document 2 \"Plate\": role definition != reference",
                     {"reference 1 \"Plate\": light representation shape document definition document \"Plate\" "
                      "!= reference document \"Plate\"",
                      "reference 1 \"Plate\": detailed representation shape document definition document "
                      "\"Plate\" != reference document \"Plate\"",
                      "reference 1 \"Plate\": source document definition document \"Plate\" != reference "
                      "document \"Plate\"",
                      "node Drive/Gearbox.1/Plate.1: document definition document \"Plate\" != reference "
                      "document \"Plate\"",
                      "node Drive/Plate.2: document definition document \"Plate\" != reference document "
                      "\"Plate\""}},
        MutationCase{"document parameter value",
                     [](Sample& s) {
                       // The set is rebuilt with the sample's names and value type 1, so that S235
                       // against S355 is the one difference left.
                       auto& sets = s.tree.GetDocument(2)->propertySets;
                       sets.Clear();
                       sets.AddSet(Kind::Ordinary, T("Catalogue"));
                       sets.AddParam(Kind::Ordinary, 0, Param("Material", "S355", 1));
                     },
                     "document 2 \"Plate\": property set 0 \"Catalogue\" parameter 0 \"Material\" value \"S235\" != "
                     "\"S355\""},
        MutationCase{"document parameter value type",
                     [](Sample& s) {
                       // Here the text stays S235 and only the type goes from 1 to -1: equal text
                       // does not make parameters equal.
                       auto& sets = s.tree.GetDocument(2)->propertySets;
                       sets.Clear();
                       sets.AddSet(Kind::Ordinary, T("Catalogue"));
                       sets.AddParam(Kind::Ordinary, 0, Param("Material", "S235", -1));
                     },
                     "document 2 \"Plate\": property set 0 \"Catalogue\" parameter 0 \"Material\" value type 1 != "
                     "-1"},
        MutationCase{"document extra parameter",
                     [](Sample& s) {
                       // Set 0 already holds Material, hence 1 != 2. The added Mass parameter is
                       // counted but gets no line of its own.
                       s.tree.GetDocument(2)->propertySets.AddParam(Kind::Ordinary, 0, Param("Mass", "2.5", 3));
                     },
                     "document 2 \"Plate\": property set 0 \"Catalogue\" parameter count 1 != 2"},
        MutationCase{"document set kind",
                     [](Sample& s) { s.tree.GetDocument(1)->propertySets.AddSet(Kind::BIM, T("EntityType")); },
                     "document 1 \"Gearbox\": BIM property set count 0 != 1"},
        MutationCase{"reference count", [](Sample& s) { s.tree.AddReference(TORVEBOMAssemblyReference()); },
                     "tree: reference count 2 != 3"},
        MutationCase{"reference name", [](Sample& s) { s.tree.GetReference(1)->name = T("P"); },
                     "reference 1 \"Plate\": name \"Plate\" != \"P\""},
        MutationCase{"light representation gone", [](Sample& s) { s.tree.GetReference(1)->hasLight = false; },
                     "reference 1 \"Plate\": light representation present true != false"},
        MutationCase{"detailed shape id",
                     [](Sample& s) { s.tree.GetReference(1)->detailed.shapeId = T("parts/plate2.prt"); },
                     "reference 1 \"Plate\": detailed representation shape id \"parts/plate.prt\" != "
                     "\"parts/plate2.prt\""},
        MutationCase{"light shape type", [](Sample& s) { s.tree.GetReference(1)->light.shapeType = T("prt"); },
                     "reference 1 \"Plate\": light representation shape type \"tess\" != \"prt\""},
        MutationCase{"shape document", [](Sample& s) { s.tree.GetReference(1)->light.shapeDocument = 1; },
                     "reference 1 \"Plate\": light representation shape document definition document \"Plate\" "
                     "!= definition document \"Gearbox\""},
        MutationCase{"definition node", [](Sample& s) { s.tree.GetReference(0)->definitionNode = s.plate2; },
                     "reference 0 \"Gearbox\": definition node node Drive/Gearbox.1 != node Drive/Plate.2"},
        MutationCase{"reference source document", [](Sample& s) { s.tree.GetReference(0)->sourceDocument = -1; },
                     "reference 0 \"Gearbox\": source document definition document \"Gearbox\" != none"},
        MutationCase{"node name", [](Sample& s) { NodeOf(s, s.plate2).name = T("Plate.3"); },
                     "node Drive/Plate.2: name \"Plate.2\" != \"Plate.3\""},
        MutationCase{"node identifier", [](Sample& s) { NodeOf(s, s.plate2).identifier = T("P2"); },
                     "node Drive/Plate.2: identifier \"Plate.2\" != \"P2\""},
        MutationCase{"configuration", [](Sample& s) { NodeOf(s, s.plate2).configName = T("Short"); },
                     "node Drive/Plate.2: configuration name \"\" != \"Short\""},
        MutationCase{"RefLink", [](Sample& s) { NodeOf(s, s.plate1).refLinkId = T("Bolt"); },
                     "node Drive/Gearbox.1/Plate.1: RefLink id \"Plate\" != \"Bolt\""},
        MutationCase{"rotation value", [](Sample& s) { NodeOf(s, s.plate1).transform[2] = 0.5; },
                     "node Drive/Gearbox.1/Plate.1: V3 0 != 0.5"},
        MutationCase{"translation value", [](Sample& s) { NodeOf(s, s.plate1).transform[11] = 31; },
                     "node Drive/Gearbox.1/Plate.1: T3 30 != 31"},
        MutationCase{"visible", [](Sample& s) { NodeOf(s, s.plate2).visible = false; },
                     "node Drive/Plate.2: visible true != false"},
        MutationCase{"suppressed", [](Sample& s) { NodeOf(s, s.plate2).suppressed = true; },
                     "node Drive/Plate.2: suppressed false != true"},
        MutationCase{"has colour", [](Sample& s) { NodeOf(s, s.plate1).hasColor = false; },
                     "node Drive/Gearbox.1/Plate.1: has colour true != false"},
        MutationCase{"colour value", [](Sample& s) { NodeOf(s, s.plate1).rgba[0] = 0.5; },
                     "node Drive/Gearbox.1/Plate.1: red 1 != 0.5"},
        MutationCase{"fourth colour value", [](Sample& s) { NodeOf(s, s.plate1).rgba[3] = 0.0; },
                     "node Drive/Gearbox.1/Plate.1: fourth colour value 0.49803921568627452 != 0"},
        MutationCase{"layer", [](Sample& s) { NodeOf(s, s.plate2).layer = 7; },
                     "node Drive/Plate.2: layer -1 != 7"},
        MutationCase{"document link", [](Sample& s) { NodeOf(s, s.plate2).document = -1; },
                     "node Drive/Plate.2: document definition document \"Plate\" != none"},
        MutationCase{"dangling document link", [](Sample& s) { NodeOf(s, s.plate2).sourceDocument = 42; },
                     "node Drive/Plate.2: source document none != invalid document index 42"},
        MutationCase{"reference link", [](Sample& s) { NodeOf(s, s.plate2).reference = 0; },
                     "node Drive/Plate.2: reference reference \"Plate\" != reference \"Gearbox\""},
        MutationCase{"node parameter",
                     [](Sample& s) {
                       // The index goes with the kind: this is set 0 among the BIM sets, which
                       // holds one parameter in the sample.
                       s.tree.EditNodePropertySets(s.plate1)->AddParam(Kind::BIM, 0, Param("SubType", "Base", 1));
                     },
                     "node Drive/Gearbox.1/Plate.1: BIM property set 0 \"EntityType\" parameter count 1 != 2"},
        MutationCase{"node set name",
                     [](Sample& s) {
                       // Plate.2 has no ordinary set in the sample, so one empty set is enough to
                       // change the count from 0 to 1.
                       auto* sets = s.tree.EditNodePropertySets(s.plate2);
                       sets->AddSet(Kind::Ordinary, T("Service"));
                     },
                     "node Drive/Plate.2: property set count 0 != 1"},
        MutationCase{"extra child", [](Sample& s) { s.tree.AddNode(s.plate2, Node("Washer.1", -1, -1)); },
                     "node Drive/Plate.2: child count 0 != 1"}),
    [](const ::testing::TestParamInfo<MutationCase>& info) {
      // Googletest needs a unique name without spaces for each row, so "document file path"
      // becomes document_file_path. Two labels that differ only in punctuation would collide.
      std::string name;
      for (const char* p = info.param.label; *p != '\0'; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

// One value is moved by 1e-10, which 1e-9 covers and 1e-11 does not. The factor of ten on either
// side leaves room for rounding in the addition.
TEST(AssemblyComparison, TransformsAreEqualWithinTheTolerance) {
  Sample a = MakeSample();
  Sample b = MakeSample();
  b.tree.GetNode(b.plate1)->transform[9] += 1e-10;
  EXPECT_TRUE(Diff(a.tree, b.tree, 1e-9).empty());
  EXPECT_EQ(Diff(a.tree, b.tree, 1e-11).size(), 1u);
  // A negative or not-a-number tolerance must neither hide the real difference nor turn equal
  // values into differences: exactly one line is expected, not one for each number in the
  // transform.
  EXPECT_EQ(Diff(a.tree, b.tree, -1.0).size(), 1u);
  EXPECT_EQ(Diff(a.tree, b.tree, std::nan("")).size(), 1u);
}

// Subtracting and comparing with the tolerance is not enough for these values. Infinity minus
// infinity is not a number, and any ordered comparison with that is false, so equal infinities
// would look different.
TEST(AssemblyComparison, NotANumberEqualsItselfAndInfinityOnlyItself) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y;
    bool equal;
  } cases[] = {{kNan, kNan, true}, {kNan, 0.0, false}, {0.0, kNan, false}, {kInf, kInf, true},
               {kInf, -kInf, false}, {kInf, 1e308, false}, {-kInf, -kInf, true}};
  for (const Case& c : cases) {
    Sample a = MakeSample();
    Sample b = MakeSample();
    a.tree.GetNode(a.plate2)->transform[0] = c.x;
    b.tree.GetNode(b.plate2)->transform[0] = c.y;
    // The huge tolerance shows that the unequal pairs are not a matter of size: infinity against
    // 1e308 differs by infinity, which is still above 1e300.
    EXPECT_EQ(Diff(a.tree, b.tree, 1e300).empty(), c.equal) << c.x << " " << c.y;
  }
}

TEST(AssemblyComparison, ColourValuesCountOnlyWhenBothNodesHaveAColour) {
  Sample a = MakeSample();
  Sample b = MakeSample();
  a.tree.GetNode(a.plate2)->rgba = {0.1, 0.2, 0.3, 0.4};
  EXPECT_TRUE(Diff(a.tree, b.tree).empty());
}

// The washer comes after Drive's two existing children, so these still pair up and the count is
// the only thing to report.
TEST(AssemblyComparison, ExtraChildrenAreCountedNotDescribed) {
  Sample a = MakeSample();
  Sample b = MakeSample();
  int washer = b.tree.AddNode(b.drive, Node("Washer.1", -1, -1));
  // A node below the extra child shows that the comparison does not go down into a subtree that
  // has no partner.
  b.tree.AddNode(washer, Node("Inner", -1, -1));
  EXPECT_EQ(Diff(a.tree, b.tree), std::vector<std::string>{"node Drive: child count 2 != 3"});
}

// Plate.2 is the second child on the left but the first in `b`, so it is paired with Gearbox.1 and
// reported as a name difference, not matched with its namesake.
TEST(AssemblyComparison, ChildrenArePairedByPosition) {
  Sample a = MakeSample();
  Tree b;
  // The root is the first node added and so has index 0, which the next call uses as the parent.
  b.AddNode(Tree::kNone, Node("Drive", -1, -1));
  b.AddNode(0, Node("Plate.2", -1, -1));
  std::vector<std::string> lines = Diff(a.tree, b);
  ASSERT_FALSE(lines.empty());
  // This tree has no documents or references either, which brings further lines, so the two of
  // interest are searched for and the whole list is not spelled out.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "node Drive/Gearbox.1: name \"Gearbox.1\" != \"Plate.2\""),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "node Drive: child count 2 != 1"), lines.end());
}

// Documents and references are copied over so that they match, leaving the absent root as the
// subject. The nodes below the left root are not listed one by one.
TEST(AssemblyComparison, AMissingRootIsOneLine) {
  Sample a = MakeSample();
  Tree b;
  b.AddDocument(*a.tree.GetDocument(0));
  b.AddDocument(*a.tree.GetDocument(1));
  b.AddDocument(*a.tree.GetDocument(2));
  b.AddReference(*a.tree.GetReference(0));
  b.AddReference(*a.tree.GetReference(1));
  // `b` has no nodes, so the copied index would lead nowhere. Setting it to -1 makes the link read
  // as none, which accounts for the first expected line.
  b.GetReference(0)->definitionNode = -1;
  EXPECT_EQ(Diff(a.tree, b), (std::vector<std::string>{
                                 "reference 0 \"Gearbox\": definition node node Drive/Gearbox.1 != none",
                                 "tree: root assembly present true != false"}));
}

TEST(AssemblyComparison, TextsAreEscapedSoThatALineStaysOneLine) {
  Sample a = MakeSample();
  Sample b = MakeSample();
  // The name holds a line feed, two quotes, a backslash and a two-byte UTF-8 letter. The first is
  // expected as \x0A, quotes and backslash with a backslash before them, and the letter's bytes
  // unchanged. In these literals a hex digit typed straight after \x98 would become part of that
  // escape.
  b.tree.GetNode(b.plate2)->name = T("Plate\n\"2\"\\\xC3\x98");
  EXPECT_EQ(Diff(a.tree, b.tree),
            std::vector<std::string>{"node Drive/Plate.2: name \"Plate.2\" != \"Plate\\x0A\\\"2\\\"\\\\\xC3\x98\""});
}

// Five fields of one node are changed. With a limit of 2 the first two are written out and the
// other 5 - 2 = 3 are summed up in a closing line, so the result has three lines: the closing one
// is not counted against the limit.
TEST(AssemblyComparison, LinesStopAtTheLimitAndTheRestAreCounted) {
  Sample a = MakeSample();
  Sample b = MakeSample();
  TORVEBOMAssemblyNode& plate = *b.tree.GetNode(b.plate2);
  plate.name = T("X");
  plate.identifier = T("X");
  plate.layer = 9;
  plate.visible = false;
  plate.suppressed = true;
  EXPECT_EQ(Diff(a.tree, b.tree, 0.0, 2),
            (std::vector<std::string>{"node Drive/Plate.2: name \"Plate.2\" != \"X\"",
                                      "node Drive/Plate.2: identifier \"Plate.2\" != \"X\"",
                                      "... and 3 more differences"}));
  // A limit of 0 means no limit: all five lines come back, with no closing line.
  EXPECT_EQ(Diff(a.tree, b.tree, 0.0, 0).size(), 5u);
}

// The line end follows each line, the last one included, and does not merely separate them. An
// empty list therefore gives an empty text and not a lone line end.
TEST(AssemblyComparison, JoinEndsEveryLine) {
  TORVEBOMDifferenceList lines;
  lines.push_back(T("a"));
  lines.push_back(T("b"));
  EXPECT_EQ(Utf8(TORVEBOMAssemblyComparison::Join(lines)), "a\nb\n");
  EXPECT_TRUE(TORVEBOMAssemblyComparison::Join(TORVEBOMDifferenceList()).isEmpty());
}

}  // namespace
