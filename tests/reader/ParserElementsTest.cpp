// What the reader makes of each element and attribute of the E-BOM vocabulary.
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ReaderTestSupport.h"
#include "model/TORVEBOMDocLinkObject.h"
#include "model/TORVEBOMIssuedFromObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "model/TORVEBOMRepObject.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVProperty.h"

using namespace readertest;

namespace {

// Writes small E-BOM files, parses them and checks what each element and attribute leaves in the
// model. Text builders supply Child and Position fragments, which most tests wrap with Ebom; a
// temporary directory holds the file, and ParseFile fills an outcome with the model, the unit and
// the result. Tests then walk from the root assembly to the object in question. The matrix tests
// go further and hold every value against strtod under the locale in force.
std::string Child(const std::string& attributes, const std::string& content = std::string()) {
  return "\n<Child" + attributes + ">" + content + "\n</Child>\n";
}

// Writes only the values it is given, so a test can leave some out. Fifteen decimals are kept:
// 1e-17 is written as 0.000000000000000 and therefore reads back as zero.
std::string Position(const std::vector<std::pair<std::string, double>>& values) {
  std::string text = "\n<Position>\n";
  for (const auto& entry : values) {
    char number[64];
    std::snprintf(number, sizeof(number), "%28.15lf", entry.second);
    text += "<" + entry.first + ">" + number + "</" + entry.first + ">\n";
  }
  return text + "</Position>";
}

// The attribute text is put straight behind Name="C", so each non-empty one has to begin with a
// blank.
struct FlagCase {
  const char* attributes;
  bool visible;
  bool suppressed;
};

// A missing attribute and an empty one are not the same: without Visibility the child is visible,
// with Visibility="" it is not. Only the word true, in whatever letter case, counts as true; "1"
// and "true " with its trailing blank both read as false.
TEST(ReaderChildAttributes, VisibilityAndSuppressedFlags) {
  const FlagCase cases[] = {
      {"", true, false},
      {" Visibility=\"TRUE\" Suppressed=\"True\"", true, true},
      {" Visibility=\"false\" Suppressed=\"false\"", false, false},
      {" Visibility=\"1\" Suppressed=\"1\"", false, false},
      {" Visibility=\"\" Suppressed=\"\"", false, false},
      {" Visibility=\"true \"", false, false},
  };
  TempDir dir;
  for (const FlagCase& c : cases) {
    ParseOutcome outcome;
    ParseFile(dir.Write("flags.xml", Ebom(Child(std::string(" Name=\"C\"") + c.attributes))), outcome);
    TORVEBOMChildObjectHandle child = ChildAt(RootAssembly(outcome.model), 0);
    ASSERT_TRUE(child.IsValid()) << c.attributes;
    EXPECT_EQ(child->GetVisible(), c.visible) << c.attributes;
    EXPECT_EQ(child->GetSuppressed(), c.suppressed) << c.attributes;
  }
}

// The four numbers are red, green, blue and one minus the transparency fraction. They are compared
// only where hasColour is true.
struct ColourCase {
  const char* attributes;
  bool hasColour;
  double rgba[4];
};

// Colour channels are divided in float and transparency in double, and the expected values are
// written the same way. The two quotients of 128 and 255 differ by about 3e-8, far more than
// EXPECT_DOUBLE_EQ allows. Transparency alone is enough to give the child a colour, which is then
// black. Without Transparency the fourth number is 0, the same as for #FF, while #00 gives 1.
TEST(ReaderChildAttributes, ColourAndTransparencyConversions) {
  const ColourCase cases[] = {
      {"", false, {0, 0, 0, 0}},
      {" Color=\"#FF8000\"", true, {1.0, 128.0f / 255.0f, 0.0, 0.0}},
      // Without the number sign the first digit is lost all the same: 0XF8000.
      {" Color=\"FF8000\"", true, {15.0f / 255.0f, 128.0f / 255.0f, 0.0, 0.0}},
      {" Transparency=\"#80\"", true, {0.0, 0.0, 0.0, 1.0 - 128 / 255.0}},
      {" Color=\"#0000FF\" Transparency=\"#FF\"", true, {0.0, 0.0, 1.0, 0.0}},
      {" Color=\"#0000FF\" Transparency=\"#00\"", true, {0.0, 0.0, 1.0, 1.0}},
  };
  TempDir dir;
  for (const ColourCase& c : cases) {
    ParseOutcome outcome;
    ParseFile(dir.Write("colour.xml", Ebom(Child(std::string(" Name=\"C\"") + c.attributes))), outcome);
    TORVEBOMChildObjectHandle child = ChildAt(RootAssembly(outcome.model), 0);
    ASSERT_TRUE(child.IsValid());
    // The start value lies outside 0 to 1, so a component that GetColor leaves unwritten fails the
    // comparison.
    double rgba[4] = {-7, -7, -7, -7};
    EXPECT_EQ(child->GetColor(rgba), c.hasColour) << c.attributes;
    if (!c.hasColour) continue;
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(rgba[i], c.rgba[i]) << c.attributes << " component " << i;
  }
}

// A layer is kept only if it is a positive number. Zero, a text without digits and -3 all leave
// -1, the same value for each of them.
TEST(ReaderChildAttributes, LayerZeroIsIgnoredAndSevenIsKept) {
  TempDir dir;
  ParseOutcome outcome;
  ParseFile(dir.Write("layers.xml", Ebom(Child(" Name=\"A\" Layer=\"0\"") + Child(" Name=\"B\" Layer=\"7\"") +
                                         Child(" Name=\"C\" Layer=\"x\"") + Child(" Name=\"D\" Layer=\"-3\""))),
            outcome);
  TORVEBOMChildObjectHandle root = RootAssembly(outcome.model);
  ASSERT_EQ(ChildCount(root), 4);
  EXPECT_EQ(ChildAt(root, 0)->GetLayer(), -1);
  EXPECT_EQ(ChildAt(root, 1)->GetLayer(), 7);
  EXPECT_EQ(ChildAt(root, 2)->GetLayer(), -1);
  EXPECT_EQ(ChildAt(root, 3)->GetLayer(), -1);
}

// The blanks at both ends of the name must survive, the entity must become a plain ampersand, and
// the two UTF-8 bytes of one letter must come back as the same two bytes. The Id of the nested
// RefLink is kept on the child itself.
TEST(ReaderChildAttributes, TextsAreTakenAsTheyAre) {
  TempDir dir;
  ParseOutcome outcome;
  ParseFile(dir.Write("texts.xml", Ebom(Child(" Name=\" Pl\xC3\xA5te &amp; co \" Identifier=\"P.1\" ConfigName=\"Default\"",
                                              "\n<RefLink Id=\"plate\"/>"))),
            outcome);
  TORVEBOMChildObjectHandle child = ChildAt(RootAssembly(outcome.model), 0);
  ASSERT_TRUE(child.IsValid());
  TORVString text;
  child->GetName(text);
  EXPECT_EQ(Utf8(text), " Pl\xC3\xA5te & co ");
  child->GetIdentifier(text);
  EXPECT_EQ(Utf8(text), "P.1");
  child->GetConfigName(text);
  EXPECT_EQ(Utf8(text), "Default");
  child->GetRefLinkId(text);
  EXPECT_EQ(Utf8(text), "plate");
}

// Three starting points are told apart. An element without a Position, here the root, has the
// identity; a full Position sets all twelve values; a partial one starts from zeros, not from the
// identity, so the child with only T1 to T3 has a zero rotation part.
TEST(ReaderPosition, FullPartialAndRootTransforms) {
  TempDir dir;
  std::string full = Position({{"V1", 0.5}, {"V2", -0.25}, {"V3", 1e-17}, {"V4", 4}, {"V5", 5}, {"V6", 6},
                               {"V7", 7}, {"V8", 8}, {"V9", 9}, {"T1", 10.5}, {"T2", -11}, {"T3", 25}});
  std::string partial = Position({{"T1", 1}, {"T2", 2}, {"T3", 3}});
  ParseOutcome outcome;
  ParseFile(dir.Write("position.xml", Ebom(Child(" Name=\"Full\"", full) + Child(" Name=\"Partial\"", partial))),
            outcome);
  TORVEBOMChildObjectHandle root = RootAssembly(outcome.model);
  ASSERT_EQ(ChildCount(root), 2);
  double transform[12];
  root->GetTransform(transform);
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(transform[i], identity[i]);
  ChildAt(root, 0)->GetTransform(transform);
  // V1 to V9 fill indices 0 to 8 and T1 to T3 indices 9 to 11. V3 is 0 because its 1e-17 was
  // already lost when the text was written.
  const double expected[12] = {0.5, -0.25, 0, 4, 5, 6, 7, 8, 9, 10.5, -11, 25};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(transform[i], expected[i]) << i;
  ChildAt(root, 1)->GetTransform(transform);
  const double partialExpected[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(transform[i], partialExpected[i]) << i;
}

// With a lone T3 the ones on the diagonal, indices 0, 4 and 8, go to zero as well: a Position
// replaces the whole matrix instead of changing single values in it.
TEST(ReaderPosition, PositionDirectlyInsideRootReplacesIdentity) {
  TempDir dir;
  ParseOutcome outcome;
  ParseFile(dir.Write("root_position.xml", Ebom(Position({{"T3", 7}}))), outcome);
  double transform[12];
  RootAssembly(outcome.model)->GetTransform(transform);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(transform[i], 0.0) << i;
  EXPECT_EQ(transform[11], 7.0);
}

TEST(ReaderPosition, TextsThatHoldNoNumberOrOverflow) {
  TempDir dir;
  std::string content = "\n<Position>\n<V1>abc</V1><V2></V2><V3>1e999</V3><V4>-1e999</V4><V5> 2.5xyz</V5>"
                        "<V6>1e-999</V6><V7>0x10</V7>"
                        // A later piece that holds no number leaves the value of an earlier one.
                        "<V8>5</V8><V8>0x</V8><V9>6</V9><V9>infinit</V9><T1>7</T1><T1>nan</T1></Position>";
  ParseOutcome outcome;
  ParseFile(dir.Write("numbers.xml", Ebom(Child(" Name=\"N\"", content))), outcome);
  // Odd number texts are no parse error. V1 without a number keeps its 0, too large a number
  // becomes infinity with its sign, too small a one becomes 0, and V5 takes the 2.5 in front of
  // the letters.
  EXPECT_TRUE(outcome.result.IsSuccess());
  double transform[12];
  ChildAt(RootAssembly(outcome.model), 0)->GetTransform(transform);
  EXPECT_EQ(transform[0], 0.0);
  EXPECT_EQ(transform[1], 0.0);
  EXPECT_TRUE(std::isinf(transform[2]) && transform[2] > 0);
  EXPECT_TRUE(std::isinf(transform[3]) && transform[3] < 0);
  EXPECT_EQ(transform[4], 2.5);
  EXPECT_EQ(transform[5], 0.0);
  // strtod also reads hexadecimal, so 0x10 is 16.
  EXPECT_EQ(transform[6], 16.0);
  EXPECT_EQ(transform[7], 5.0);
  EXPECT_EQ(transform[8], 6.0);
  // NaN is unequal even to itself, so it cannot be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(transform[9]));
}

// Texts of matrix values, each read as the C library reads it: the writer's form of many
// values, and every form around it that a faster reading could get wrong.
std::vector<std::string> MatrixTexts() {
  // MatrixFile puts these texts between tags without escaping them, so none may contain a
  // less-than sign or an ampersand.
  std::vector<std::string> texts = {
      "           0.000000000000000", "          -0.000000000000000", "-0", ".5", "5.", "-.5", "1.5.3", "12abc",
      "\t\n -3.25", "00012.5000", "-", ".", "-.", "+1", "\n", " \t\r\n", "\n5", "", "1e5", "1E-3", "2.5e", "0x1p4", "0X10", "  inf",
      "-nan", "1,5", "7-3", "--5", "0.1", "0.3", "2.675", "1e999", "1.7976931348623157e308",
      std::string(63, '9'), std::string(64, '9'), "0." + std::string(61, '0') + "1",
      "0." + std::string(62, '0') + "1", "-" + std::string(40, '1') + "." + std::string(22, '3'),
      "123456789012345678901234567890.5", "9007199254740993", "9007199254740992", "9007199254740992.5",
      "0.1000000000000000055511151231257827", "0.000000000000001", "0.0000000000000000000001",
      "0.00000000000000000000001", "1000000000000000000000.0", "-00000.000", "4503599627370496.5"};
  // A fixed seed gives the same texts on every run. The multiplication wraps around at 64 bits,
  // which is well defined for unsigned numbers, and the shift keeps 53 bits, so the division by
  // 2^53 below is exact and stays below 1.
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;
  };
  char text[400];
  for (int i = 0; i < 3000; ++i) {
    double value = static_cast<double>(next()) / 9007199254740992.0;
    if (i % 3 == 0) value = value * 10000.0 - 5000.0;
    // This comes on top of the step above: for i = 21 the value is first spread over -5000 to 5000
    // and then scaled by a power of two between -100 and 99.
    if (i % 7 == 0) value = std::ldexp(value, static_cast<int>(next() % 200) - 100);
    if (i % 5 == 1) {
      std::snprintf(text, sizeof(text), "%.*f", i % 23, value);  // short and long decimal parts
    } else {
      // An even i uses the writer's fixed fifteen decimals. An odd one uses 17 significant digits,
      // which are enough to identify a double exactly and which may bring in an exponent.
      std::snprintf(text, sizeof(text), i % 2 == 0 ? "%28.15lf" : "%.17g", value);
    }
    texts.emplace_back(text);
  }
  return texts;
}

// Calls strtod itself, under the locale in force at that moment. A test that changes the locale
// must therefore call this before it restores the old one.
void ExpectMatrixValuesOfTheLibrary(const std::vector<std::string>& texts, const ParseOutcome& outcome) {
  TORVEBOMChildObjectHandle root = RootAssembly(outcome.model);
  // The division rounds up because the last child may hold fewer than twelve values: 13 texts need
  // (13 + 11) / 12 = 2 children. A wrong count ends the check here, before a child that does not
  // exist is asked for.
  ASSERT_EQ(static_cast<std::size_t>(ChildCount(root)), (texts.size() + 11) / 12);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    double transform[12];
    ChildAt(root, static_cast<int>(i / 12))->GetTransform(transform);
    // Undoes the layout of MatrixFile: text 25 belongs to child 2, since 25 / 12 = 2, and to index
    // 1 there, which is V2.
    const double got = transform[i % 12];
    char* end = nullptr;
    double expected = std::strtod(texts[i].c_str(), &end);
    if (end == texts[i].c_str()) expected = 0.0;  // no number: the value stays as it was
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << "\"" << texts[i] << "\"";
    } else {
      EXPECT_EQ(got, expected) << "\"" << texts[i] << "\"";
      // EXPECT_EQ takes 0.0 and -0.0 for equal, so the sign needs a check of its own.
      EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "\"" << texts[i] << "\"";
    }
  }
}

// Packs twelve texts into each child, in the order in which GetTransform returns the values. If
// the texts run out, the remaining tags are left out and their values stay 0.
std::string MatrixFile(const std::vector<std::string>& texts) {
  static const char* const kTags[12] = {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "T1", "T2", "T3"};
  std::string content;
  for (std::size_t i = 0; i < texts.size(); i += 12) {
    std::string position = "\n<Position>\n";
    for (std::size_t k = 0; k < 12 && i + k < texts.size(); ++k)
      position += std::string("<") + kTags[k] + ">" + texts[i + k] + "</" + kTags[k] + ">\n";
    content += Child(" Name=\"N\"", position + "</Position>");
  }
  return Ebom(content);
}

TEST(ReaderPosition, ValuesAreThoseOfTheCLibrary) {
  TempDir dir;
  const std::vector<std::string> texts = MatrixTexts();
  ParseOutcome outcome;
  ParseFile(dir.Write("values.xml", MatrixFile(texts)), outcome);
  ExpectMatrixValuesOfTheLibrary(texts, outcome);
}

// Under a numeric locale with a decimal comma the C library reads "1,5" as 1.5 and
// "1.5" as 1; a parse run outside DoLoad's "C" locale reads the same.
TEST(ReaderPosition, ValuesFollowTheNumericLocaleInForce) {
  locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  // Nothing has been changed at this point, so the test can be skipped without restoring anything.
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  locale_t previous = uselocale(comma);
  TempDir dir;
  const std::vector<std::string> texts = {"1,5", "1.5", "  -2,25", "3", "-0,5e1", "7.25"};
  ParseOutcome outcome;
  ParseFile(dir.Write("comma.xml", MatrixFile(texts)), outcome);
  // Has to run before the old locale comes back, because the expected values must be read with the
  // decimal comma too. There "-0,5e1" is -5 and "7.25" stops at the point and gives 7.
  ExpectMatrixValuesOfTheLibrary(texts, outcome);
  double transform[12];
  ChildAt(RootAssembly(outcome.model), 0)->GetTransform(transform);
  EXPECT_EQ(transform[0], 1.5);
  EXPECT_EQ(transform[1], 1.0);
  // The order matters: a locale still in use by the thread must not be freed.
  uselocale(previous);
  freelocale(comma);
}

TEST(ReaderPosition, NumberSplitAcrossReadBlocksIsReadWhole) {
  // Padding puts the number across the driver's 64 KiB block boundary.
  TempDir dir;
  // The first three pads lie ten bytes apart, less than the 28 characters of one written number,
  // so the boundary cannot jump over a whole number from one pad to the next. The last pad aims at
  // the second boundary, 2 * 65536 = 131072.
  for (std::size_t pad : {65536u - 600u, 65536u - 590u, 65536u - 580u, 131072u - 585u}) {
    std::string content = "<!--" + std::string(pad, 'x') + "-->" +
                          Position({{"T1", 123456.789012345}, {"T2", -98765.4321}});
    ParseOutcome outcome;
    ParseFile(dir.Write("split.xml", Ebom(Child(" Name=\"S\"", content))), outcome);
    double transform[12];
    ChildAt(RootAssembly(outcome.model), 0)->GetTransform(transform);
    // Exact equality is fair here: six digits before the point and fifteen after it make 21
    // significant digits, and 17 already identify a double.
    EXPECT_EQ(transform[9], 123456.789012345) << pad;
    EXPECT_EQ(transform[10], -98765.4321) << pad;
  }
}

// A Unit on a Child counts as well, in small letters too, and overrides the one read before it. A
// word that is no known unit leaves millimetre in force, and a file without any Unit reports
// TORV_UNIT_NONE rather than a default.
TEST(ReaderUnit, LastReadableUnitWins) {
  TempDir dir;
  ParseOutcome twoUnits;
  ParseFile(dir.Write("units.xml", Ebom(Child(" Name=\"C\" Unit=\"inch\""))), twoUnits);
  EXPECT_EQ(twoUnits.unit, TORV_UNIT_INCH);
  ParseOutcome rejected;
  ParseFile(dir.Write("rejected.xml", Ebom(Child(" Name=\"C\" Unit=\"furlong\""))), rejected);
  EXPECT_EQ(rejected.unit, TORV_UNIT_MILLIMETER);
  ParseOutcome none;
  ParseFile(dir.Write("none.xml", Ebom(std::string(), std::string(), " Name=\"Asm\"")), none);
  EXPECT_EQ(none.unit, TORV_UNIT_NONE);
}

// XML names are case-sensitive, so "child" and "CHILD" are unknown elements and add nothing to the
// root. Attribute values such as TRUE or inch are treated more loosely.
TEST(ReaderNames, OtherLetterCaseIsIgnored) {
  TempDir dir;
  ParseOutcome outcome;
  ParseFile(dir.Write("case.xml", Ebom("\n<child Name=\"lower\"></child>\n<CHILD Name=\"upper\"/>\n")), outcome);
  EXPECT_EQ(ChildCount(RootAssembly(outcome.model)), 0);
}

TEST(ReaderDocuments, RolesDecideTheRegistration) {
  TempDir dir;
  std::string trailer =
      "<Document Name=\"Plate\" Identifier=\"plate\" FilePath=\"plate.prt\" Type=\"prt\" SourceUuid=\"u-1\" "
      "Missing=\"TRUE\"/>\n"
      "<Document Name=\"Bolt\" Identifier=\"bolt\" FilePath=\"bolt.prt\">\n<IssuedFrom>\n"
      "<Attribute Name=\"a\" Value=\"1\"/><DocLink Id=\"x\" Type=\"y\"/>\n</IssuedFrom>\n</Document>\n";
  ParseOutcome outcome;
  // The RefLink Id and the Identifier of the first extra document are both "plate". That match
  // ties the child to the document, and so to its Missing flag.
  ParseFile(dir.Write("roles.xml", Ebom(Child(" Name=\"P\"", "\n<RefLink Id=\"plate\"/>"), trailer)), outcome);
  ASSERT_NE(outcome.model, nullptr);
  TORVEBOMDocumentObjectHandle root;
  EXPECT_EQ(outcome.model->GetRootDocument(root), TORV_S_OK);
  TORVString text;
  root->GetName(text);
  EXPECT_EQ(Utf8(text), "Asm");
  EXPECT_TRUE(root->IsRoot());
  // The plate's document is marked missing, so its child is pruned by the link pass.
  EXPECT_EQ(ChildCount(RootAssembly(outcome.model)), 0);
}

// IssuedFrom marks its document as a reference and creates a record, but the Attribute and DocLink
// inside it are not stored. Callers therefore get a record that is not null, with a count of 0 and
// a null link.
TEST(ReaderDocuments, IssuedFromRecordStaysEmpty) {
  TempDir dir;
  std::string file = dir.Write("issued.xml",
                               "<E-BOM><Document Name=\"Bolt\" Identifier=\"bolt\">\n<IssuedFrom>\n"
                               "<Attribute Name=\"a\"/><DocLink Id=\"x\" Type=\"y\"/>\n</IssuedFrom>\n</Document>\n"
                               "<Document Name=\"Asm\" Identifier=\"asm\"><Structure><Root Name=\"R\">"
                               "<Child Name=\"B\"><RefLink Id=\"bolt\"/><Child Name=\"Sub\"/></Child>"
                               "</Root></Structure></Document></E-BOM>");
  ParseOutcome outcome;
  ParseFile(file, outcome);
  TORVEBOMChildObjectHandle bolt = ChildAt(RootAssembly(outcome.model), 0);
  ASSERT_TRUE(bolt.IsValid());
  TORVEBOMDocumentObjectHandle document;
  bolt->GetDocument(document);
  ASSERT_TRUE(document.IsValid());
  EXPECT_TRUE(document->IsReference());
  TORVEBOMIssuedFromObject* record = nullptr;
  document->GetIssuedFrom(record);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetAttributeCnt(), 0);
  TORVEBOMDocLinkObject* link = nullptr;
  record->GetDocLink(link);
  EXPECT_EQ(link, nullptr);
}

// The two roles do not exclude each other. IssuedFrom comes first here, and the Root read later
// makes the document the root without taking the reference role away.
TEST(ReaderDocuments, DocumentWithRootAndIssuedFromIsTheRoot) {
  TempDir dir;
  std::string file = dir.Write("both.xml",
                               "<E-BOM><Document Name=\"Asm\" Identifier=\"asm\"><IssuedFrom/><Structure>"
                               "<Root Name=\"R\"/></Structure></Document></E-BOM>");
  ParseOutcome outcome;
  ParseFile(file, outcome);
  EXPECT_TRUE(outcome.result.IsSuccess());
  TORVEBOMDocumentObjectHandle root;
  ASSERT_EQ(outcome.model->GetRootDocument(root), TORV_S_OK);
  EXPECT_TRUE(root->IsRoot());
  EXPECT_TRUE(root->IsReference());
}

// Rep names are matched as whole words without regard to letter case: "detailed" fills the
// detailed slot, while "LIGHTWEIGHT" does not displace "LIGHT". If it did, the light shape id
// would be "y" instead of "plate.jt".
TEST(ReaderReferences, RepresentationsAndShapes) {
  TempDir dir;
  dir.Write("plate.prt", "geometry");
  std::string trailer =
      "<Document Name=\"Plate\" Identifier=\"plate\" FilePath=\"plate.prt\"/>\n"
      "<Reference Name=\"Plate\" Identifier=\"plate\">\n"
      "<Rep Name=\"LIGHT\" Identifier=\"plate\">\n<Shape Id=\"plate.jt\" Type=\"jt\"/>\n</Rep>\n"
      "<Rep Name=\"detailed\" Identifier=\"nothing\">\n<Shape Id=\"plate\" Type=\"prt\"/>\n</Rep>\n"
      "<Rep Name=\"LIGHTWEIGHT\" Identifier=\"x\"><Shape Id=\"y\"/></Rep>\n"
      "</Reference>\n";
  ParseOutcome outcome;
  ParseFile(dir.Write("refs.xml", Ebom(Child(" Name=\"P.1\"", "\n<RefLink Id=\"plate\"/>"), trailer)), outcome);
  ASSERT_TRUE(outcome.result.IsSuccess());
  TORVEBOMReferenceObject* reference = nullptr;
  TORVString id(u"plate");
  outcome.model->GetReference(id, reference);
  ASSERT_NE(reference, nullptr);
  TORVEBOMRepObject* light = nullptr;
  TORVEBOMRepObject* detailed = nullptr;
  reference->GetLightRep(light);
  reference->GetDetailedRep(detailed);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(detailed, nullptr);
  TORVString text;
  light->GetShapeId(text);
  EXPECT_EQ(Utf8(text), "plate.jt");
  light->GetShapeType(text);
  EXPECT_EQ(Utf8(text), "jt");
  TORVEBOMDocumentObjectHandle shape;
  // A shape finds its document in one of two ways. The light rep has Identifier "plate", which
  // names a document, although its shape id "plate.jt" names none. The detailed rep has an
  // Identifier that matches nothing, so its shape id "plate" decides.
  light->GetShapeDocument(shape);
  EXPECT_TRUE(shape.IsValid());  // by identifier
  detailed->GetShapeDocument(shape);
  EXPECT_TRUE(shape.IsValid());  // by shape id, the identifier matching nothing
  TORVEBOMChildObjectHandle child = ChildAt(RootAssembly(outcome.model), 0);
  TORVEBOMReferenceObject* linked = nullptr;
  child->GetReference(linked);
  // The RefLink id "plate" leads the child to the very object that GetReference returned above,
  // not merely to an equal one.
  EXPECT_EQ(linked, reference);
}

// Of the four Params in DocSet three are kept. ValueType 6 drops the property altogether, while a
// missing type and the unreadable "x" keep it with type -1. Values stay text: "2,5" is not
// converted although its type is 3.
TEST(ReaderPropertySets, CarriersAndValueTypes) {
  TempDir dir;
  std::string file = dir.Write(
      "props.xml",
      "<E-BOM><Document Name=\"Asm\" Identifier=\"asm\">"
      "<UserDefinedAttributes><UserDefinedAttribute Name=\"DocSet\">"
      "<Param Name=\"Mass\" Value=\"2,5\" ValueType=\"3\"/><Param Name=\"Plain\" Value=\"p\"/>"
      "<Param Name=\"Six\" Value=\"6\" ValueType=\"6\"/><Param Name=\"Junk\" Value=\"j\" ValueType=\"x\"/>"
      "</UserDefinedAttribute></UserDefinedAttributes>"
      "<Structure><Root Name=\"R\"><Child Name=\"C\">"
      "<BIMAttributes><BIMAttribute Name=\"EntityType\"><Param Name=\"MainType\" Value=\"Wall\" ValueType=\"1\"/>"
      "</BIMAttribute></BIMAttributes>"
      "<Param Name=\"AfterClose\" Value=\"still\" ValueType=\"1\"/>"
      "</Child></Root></Structure></Document></E-BOM>");
  ParseOutcome outcome;
  ParseFile(file, outcome);
  TORVEBOMDocumentObjectHandle root;
  outcome.model->GetRootDocument(root);
  ASSERT_EQ(root->GetNumberOfPropertySets(), 1);
  TORVEBOMUserDefinedAttributesObject* set = root->GetPropertySetAt(0);
  EXPECT_EQ(Utf8(set->GetName()), "DocSet");
  ASSERT_EQ(set->GetNumberOfProperties(), 3);
  struct Expected {
    const char* name;
    const char* value;
    int type;
  } expected[] = {{"Mass", "2,5", 3}, {"Plain", "p", -1}, {"Junk", "j", -1}};
  for (int i = 0; i < 3; ++i) {
    TORVString name, value;
    // Starts at a value that no expected entry has, so a type GetData did not set would be
    // noticed.
    int type = 0;
    set->GetPropertyAt(i)->GetData(name, value, type);
    EXPECT_EQ(Utf8(name), expected[i].name);
    EXPECT_EQ(Utf8(value), expected[i].value);
    EXPECT_EQ(type, expected[i].type);
  }
  TORVEBOMChildObjectHandle child = ChildAt(RootAssembly(outcome.model), 0);
  ASSERT_EQ(child->GetNumberOfBIMPropertySets(), 1);
  // BIM sets and user-defined sets are kept in separate lists, so the BIM set must not show up in
  // this count.
  EXPECT_EQ(child->GetNumberOfPropertySets(), 0);
  // The Param after the set's end still goes to the set last started on the carrier.
  EXPECT_EQ(child->GetBIMPropertySetAt(0)->GetNumberOfProperties(), 2);
}

// A million levels would exhaust the call stack if parsing, link resolving or freeing used one
// nested call per level. All three have to work with loops or a stack of their own; the freeing
// happens when the outcome goes out of scope at the end of the test.
TEST(ReaderStructure, DeepNestingReadsResolvesAndFrees) {
  TempDir dir;
  const int depth = 1000000;
  std::string content;
  // One level takes 24 characters, 16 for the opening tag and 8 for the closing one, so the text
  // comes to about 24 MB without growing step by step.
  content.reserve(static_cast<std::size_t>(depth) * 24);
  for (int i = 0; i < depth; ++i) content += "<Child Name=\"n\">";
  for (int i = 0; i < depth; ++i) content += "</Child>";
  ParseOutcome outcome;
  ParseFile(dir.Write("deep.xml", Ebom(content)), outcome);
  EXPECT_TRUE(outcome.result.IsSuccess());
  TORVEBOMChildObjectHandle node = RootAssembly(outcome.model);
  int levels = 0;
  // Goes down one child at a time and stops at the innermost one, which has none. A level lost or
  // doubled on the way ends the walk early and shows in the count.
  while (ChildCount(node) == 1) {
    node = ChildAt(node, 0);
    ++levels;
  }
  EXPECT_EQ(levels, depth);
}

TEST(ReaderStructure, StrayElementsDoNotLeakOrCrash) {
  // A Child outside any Root, a Root without a root document, references that never
  // end or end twice, reps without a reference, a second E-BOM element: all are read
  // without a leak (the sanitizer build checks) and without a crash.
  TempDir dir;
  std::string file = dir.Write(
      "stray.xml",
      "<Wrapper><E-BOM><Child Name=\"orphan\"><Child Name=\"inner\"/><Position><T1>1</T1></Position></Child>"
      "<Reference Name=\"a\" Identifier=\"a\"><Rep Name=\"LIGHT\"><Reference Name=\"b\" Identifier=\"b\">"
      "<Rep Name=\"other\"><Shape Id=\"s\"/></Rep><Rep Name=\"DETAILED\"/><Rep Name=\"DETAILED\"/>"
      "</Reference></Rep></Reference>"
      "<Rep Name=\"LIGHT\"/><Shape Id=\"none\"/><Param Name=\"p\"/></E-BOM>"
      "<E-BOM><Structure><Root Name=\"no root document\"><Child Name=\"c\"/></Root></Structure>"
      "<Reference Name=\"open\" Identifier=\"open\"><Rep Name=\"LIGHT\"/></Reference>"
      "<Reference Name=\"open\" Identifier=\"open\"/><Reference Name=\"\" Identifier=\"\"/>"
      "</E-BOM></Wrapper>");
  ParseOutcome outcome;
  // Must exist before the parse starts, since it is to count the messages sent during it.
  MessageCapture capture;
  ParseFile(file, outcome);
  // A failed result does not mean a missing model: what was read is still handed over, and the
  // caller has to look at the result as well.
  ASSERT_NE(outcome.model, nullptr);
  EXPECT_EQ(outcome.result, TORV_E_NOTREADY);  // no root document to resolve
  EXPECT_EQ(capture.Count(TORVMessageKind::Error, "XML Parsing of "), 1);
}

// The text breaks off inside a Rep inside a Reference, so it is not well-formed XML and the parse
// fails. The end handlers of the open elements are never reached, yet the model must still exist
// and be released properly with the outcome.
TEST(ReaderStructure, ReferenceStillOpenWhenTheFileEnds) {
  TempDir dir;
  std::string file = dir.Write("open_reference.xml", "<E-BOM><Reference Name=\"r\" Identifier=\"r\"><Rep Name=\"LIGHT\">");
  ParseOutcome outcome;
  MessageCapture capture;
  ParseFile(file, outcome);
  EXPECT_TRUE(outcome.result.IsFailure());
  EXPECT_NE(outcome.model, nullptr);
}

}  // namespace
