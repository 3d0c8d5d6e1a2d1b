// The one-purpose fixtures of tests/data/reader through the whole reading road: what
// each child gets from its attributes, Position and property sets, and the unit that
// the header and the load give each file.
#include <limits>

#include "RoadTestSupport.h"

using namespace readertest;

namespace {

constexpr double k0x0F = 0.058823529630899429;
constexpr double k0x33 = 0.20000000298023224;
constexpr double k0x66 = 0.40000000596046448;
constexpr double k0x80 = 0.50196081399917603;
constexpr double k0x99 = 0.60000002384185791;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TreeCase {
  const char* file;
  std::string documentName;
  std::string documentFile;  // Identifier, FilePath and SourceUuid of the root document
  std::vector<std::string> documentSets;
  Node root;
  std::vector<Node> children;
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.file; }

Node Root(const std::string& name, const std::string& identifier) { return Plain(name).Id(identifier).At(kIdentity); }

std::vector<TreeCase> TreeCases() {
  return {
      {"child_visibility_cases.xml", "Visibility Cases", "visibility_cases.asm", {},
       Root("Visibility Cases", "VisibilityCases").Visible(false).Suppressed(true),
       {Plain("V.TRUE"), Plain("V.true"), Plain("V.tRuE"), Plain("V.false").Visible(false),
        Plain("V.1").Visible(false), Plain("V.empty").Visible(false), Plain("V.blank").Visible(false),
        Plain("V.absent"), Plain("S.TRUE").Suppressed(true), Plain("S.true").Suppressed(true), Plain("S.yes"),
        Plain("S.1"), Plain("S.empty"), Plain("S.absent"), Plain("VS.both").Visible(false).Suppressed(true)}},
      {"layer_zero.xml", "Layers", "layers.asm", {},
       // The Root's Layer is read but not used.
       Root("Layers", "Layers"),
       {Plain("L.0"), Plain("L.7").Layer(7), Plain("L.neg"), Plain("L.abc"), Plain("L.blanks").Layer(12),
        Plain("L.plus").Layer(5), Plain("L.real"), Plain("L.empty"), Plain("L.max").Layer(2147483647),
        Plain("L.over"), Plain("L.absent")}},
      {"colour_without_hash.xml", "Colours", "colours.asm", {},
       // The Root's Color is read but not used.
       Root("Colours", "Colours"),
       {Plain("C.hash").Painted({1, k0x80, 0, 0}),
        // The first character is dropped whatever it is: "0XF8000".
        Plain("C.nohash").Painted({k0x0F, k0x80, 0, 0}),
        Plain("C.lower").Painted({1, k0x80, 0, 0}),
        Plain("C.short").Painted({0, k0x0F, k0x80, 0}),
        Plain("C.bad").Painted({0, 0, 0, 0}),
        Plain("C.empty"),
        Plain("T.hash").Painted({0, 0, 0, 1 - 128 / 255.0}),
        Plain("T.nohash").Painted({0, 0, 0, 1}),
        Plain("T.over").Painted({0, 0, 0, 1 - 511 / 255.0}),
        Plain("CT.both").Painted({k0x33, k0x66, k0x99, 1 - 64 / 255.0}),
        Plain("CT.opaque").Painted({0, 0, 1, 1}),
        Plain("CT.clear").Painted({0, 0, 1, 0})}},
      {"position_partial.xml", "Partial Positions", "partial_positions.asm", {},
       Root("Partial Positions", "PartialPositions"),
       {Plain("Offset.1").At({0, 0, 0, 0, 0, 0, 0, 0, 0, 10.5, -20, 30.25}), Plain("Diagonal.1").At(kIdentity),
        // The second Position replaces the first entirely.
        Plain("Twice.1").At({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0})}},
      {"root_without_position.xml", "No Position", "no_position.asm", {}, Root("No Position", "NoPosition"),
       {Plain("Part.1")}},
      {"root_with_position.xml", "Placed Root", "placed_root.asm", {},
       Root("Placed Root", "PlacedRoot").At({0, -1, 0, 1, 0, 0, 0, 0, 1, 100, 200, 300}), {Plain("Part.1")}},
      {"number_overflow.xml", "Numbers", "numbers.asm", {}, Root("Numbers", "Numbers"),
       {Plain("Numbers.1").At({kInfinity, -kInfinity, 0, 0, 0, 12, 3, -0.25, kNaN, kInfinity, 16, 750})}},
      {"param_value_types.xml", "Typed Params", "typed_params.asm", {"Ownership{Owner=\"Plant engineering\"(1)}"},
       Root("Typed Params", "TypedParams"),
       {Plain("Tagged.1").Sets({"Typed{Text=\"Steel\"(1) Integer=\"12\"(2) Real=\"3,5\"(3) YesNo=\"YES\"(4) "
                                "Date=\"2024-01-31\"(5) Untyped=\"free text\"(-1) Empty=\"\"(1)}",
                                // A Param after the set's end still goes to the last set started.
                                "BIM EntityType{MainType=\"Column\"(1) AfterClose=\"still the last set\"(1)}"})}},
      {"param_value_type_bad.xml", "Bad Codes", "bad_codes.asm", {}, Root("Bad Codes", "BadCodes"),
       {Plain("Codes.1").Sets({"Codes{P.abc=\"v\"(-1) P.empty=\"v\"(-1) P.zero=\"v\"(0) P.neg=\"v\"(-7) "
                               "P.over=\"v\"(-1) P.real=\"v\"(-1) P.blanks=\"v\"(3) P.plus=\"v\"(4) "
                               "P.five=\"v\"(5)}"})}},
      {"lower_case_child.xml", "Letter Case", "letter_case.asm", {},
       // The RefLink inside <child> acts on the innermost open child: the root.
       Root("Letter Case", "LetterCase").Links("Ghost", "none", "none", "none"),
       {Plain("Base.1").At({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}).Links("Base", "none", "none", "none"),
        Plain("Inner.1")}},
      {"unit_names.xml", "Unit Names", "unit_names.asm", {}, Root("Unit Names", "UnitNames"),
       {Plain("A.1"), Plain("B.1"), Plain("C.1"), Plain("D.1")}},
      {"two_units.xml", "Two Units", "two_units.asm", {}, Root("Two Units", "TwoUnits"), {Plain("Metric.1")}},
      {"unit_on_second_line.xml", "Second Line", "second_line.asm", {}, Root("Second Line", "SecondLine"),
       {Plain("Part.1")}},
  };
}

class FixtureTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FixtureTree, EachChildAsTheFileSaysAndNothingElse) {
  const TreeCase& c = GetParam();
  Road road(ReaderFixture(c.file));
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  ASSERT_NE(road.Model(), nullptr);
  TORVEBOMDocumentObjectHandle document = road.RootDocument();
  EXPECT_EQ(DocumentText(document),
            c.documentName + "|Assembly|" + c.documentFile + "|" + c.documentFile + "|" + c.documentFile + "|root");
  if (document.IsValid()) {
    EXPECT_EQ(PropertySets(*document), c.documentSets);
  }
  Node root = c.root;
  for (const Node& child : c.children) root.children.push_back(child.name);
  ExpectTree(road.RootNode(), root, c.children);
}

INSTANTIATE_TEST_SUITE_P(Files, FixtureTree, ::testing::ValuesIn(TreeCases()),
                         [](const ::testing::TestParamInfo<TreeCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

struct UnitCase {
  const char* file;
  const char* headerUnit;  // the header record's unit name
  int headerWarnings;      // the prescan runs twice in DoLoadHeader
  TORVUnit modelUnit;
  int loadWarnings;
};

TEST(FixtureUnits, HeaderFromThePrescanAndModelFromTheParser) {
  const UnitCase cases[] = {
      {"complete_model.xml", "MILLIMETER", 0, TORV_UNIT_MILLIMETER, 0},
      // Only the first line holding "Root" is scanned; the unit is on the next one.
      {"unit_on_second_line.xml", "MILLIMETER", 2, TORV_UNIT_INCH, 0},
      // The Document line names "Placed Root": the scan stops there, before the Root line.
      {"root_with_position.xml", "MILLIMETER", 2, TORV_UNIT_MILLIMETER, 0},
      // The last name the unit table knows wins; the others change nothing.
      {"unit_names.xml", "MILLIMETER", 0, TORV_UNIT_CENTIMETER, 0},
      {"two_units.xml", "INCH", 0, TORV_UNIT_METER, 0},
      // Without an E-BOM element the Root's unit is still read.
      {"no_ebom_element.xml", "INCH", 0, TORV_UNIT_INCH, 0},
      {"empty.xml", "MILLIMETER", 2, TORV_UNIT_MILLIMETER, 1},
      {"not_well_formed.xml", "MILLIMETER", 0, TORV_UNIT_MILLIMETER, 0},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.file);
    Road road(ReaderFixture(c.file));
    EXPECT_EQ(road.LoadHeader(), TORV_S_OK);
    EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), c.headerUnit);
    EXPECT_EQ(road.Header(TORVDocumentInformation::DOCUMENT_TYPE), "Assembly");
    EXPECT_EQ(road.Header(TORVDocumentInformation::FILE_NAME), c.file);
    TORVString headerName;
    TORVUnitValue::GetUnitAsString(road.Unit(), headerName);
    EXPECT_EQ(Utf8(headerName), c.headerUnit);
    EXPECT_EQ(CountOf(road.headerMessages, TORVMessageKind::WarningEvent, kNoUnitWarning), c.headerWarnings);
    road.Load();
    EXPECT_EQ(road.Unit(), c.modelUnit);
    EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::WarningEvent, kNoUnitWarning), c.loadWarnings);
  }
}

}  // namespace
