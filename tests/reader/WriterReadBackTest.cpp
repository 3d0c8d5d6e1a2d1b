// Files written by TORVXMLWriteUtil read back through the reading road: the model
// holds, value by value, what the writer was given (numbers as they were printed).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "RoadTestSupport.h"
#include "writer/TORVXMLWriteUtil.h"

using namespace readertest;

namespace {

// Written out because M_PI is not part of standard C++.
constexpr double kPi = 3.14159265358979323846;

// Writes one file with the given calls; false when the writer reports a failure.
bool WriteWith(TORVXMLWriteUtil& writer, const std::string& file, const std::function<void(TORVXMLWriteUtil&)>& calls) {
  MessageCapture quiet;  // the writer logs the locale
  // OpenFile answers 1 for success. With any other answer the calls are skipped, so nothing is
  // written through a writer that has no file.
  if (writer.OpenFile(TORVFilePath(TORVString(file.c_str()))) != 1) return false;
  calls(writer);
  writer.CloseFile();
  // Asked after CloseFile, so that the answer covers the whole file, which is also closed before a
  // test reads it.
  return !writer.HasWriteError();
}

// The content is no real part. The tests need the file only to exist, because a leaf whose part
// file is absent is dropped on reading.
void Touch(const std::string& file) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file) << "placeholder\n";
}

// A real number as the reader gets it back: printed with "%28.15lf" after the
// writer's zero rule, then scanned.
double Printed(double value) {
  // The zero rule has to come before the print, or -2e-16 would give "-0.000000000000000". A
  // magnitude of exactly 5e-16 is not below the limit and is printed like any other value.
  if (std::fabs(value) < 5e-16) return 0.0;
  // The width of 28 is a minimum. A sign, 46 integer digits, the point and 15 decimals still fit
  // in 63 characters, far more than the placements here need.
  char text[64];
  std::snprintf(text, sizeof(text), "%28.15lf", value);
  // strtod skips the padding blanks. 0.1234567890123456789 comes back as 0.123456789012346, while
  // -123456.78901234567 comes back unchanged, since 15 decimals are more than a double of that
  // size can hold.
  return std::strtod(text, nullptr);
}

// ExpectNode compares transforms with exact equality, so the expected values must go through the
// same rounding as the written ones.
Transform PrintedTransform(const Transform& written) {
  Transform read{};
  for (std::size_t i = 0; i < written.size(); ++i) read[i] = Printed(written[i]);
  return read;
}

// The colour the reader makes of a packed value: each byte over 255 in single
// precision, and the opacity back from the written transparency when there is one.
Colour ColourOf(unsigned long argb, bool withTransparency) {
  // The bytes are alpha, red, green and blue from the top, at shifts 24, 16, 8 and 0. The division
  // stays in float before widening, because a division in double gives other digits for most bytes
  // and the comparison is exact.
  auto byte = [argb](int shift) { return static_cast<double>(static_cast<float>((argb >> shift) & 0xFF) / 255.0f); };
  // An alpha byte of 204 is a transparency of 51/255 = 0.2 and so an opacity of 0.8. When no
  // transparency is written, the fourth value reads back as 0, not 1.
  double opacity = withTransparency ? 1.0 - (255 - static_cast<double>((argb >> 24) & 0xFF)) / 255.0 : 0.0;
  return {byte(16), byte(8), byte(0), opacity};
}

TEST(WriterReadBack, BracketExample) {
  TempDir dir;
  std::string file = dir.Path() + "/bracket.xml";
  TORVXMLWriteUtil writer;
  double red[4] = {1, 0, 0, 1};
  unsigned long argb = writer.GetARGBColorHex(red);
  // Nine rotation values, then the translation: no turn, and 25 along Z.
  Transform placement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 25};
  ASSERT_TRUE(WriteWith(writer, file, [&](TORVXMLWriteUtil& w) {
    w.WriteHeader();
    w.OpenAssembly(TORVString(u"Bracket"), TORVString(u"C:/cad/Bracket.asm"), TORVString(u"Bracket"),
                   TORV_UNIT_MILLIMETER, TORVString(), false, true, false, 0, false, -1, TORVString(), TORVString());
    // After the two names come the visible flag, the suppressed flag, the colour flag, the packed
    // colour and the transparency flag. The last one is false here, which is why the expected
    // colour is ColourOf(argb, false).
    w.OpenChild(TORVString(u"Plate.1"), TORVString(u"Plate.1"), true, false, true, argb, false, false, TORVString(), -1,
                TORVString(), TORVString(u"2"), TORVString());
    // The name given here is the link that the definition below answers to. It must be written
    // while the child is still open.
    w.WriteInstanceInfo(TORVString(u"Plate"), placement.data());
    w.CloseChild();
    w.CloseAssembly();
    w.CloseRootDocument();
    TORVResult conversion = TORV_S_OK;
    // Definitions follow the root document as documents of their own. This call leaves its start
    // tag unfinished: CloseElement(nullptr) ends it without content, whereas the gearbox calls
    // OpenElementEnd first to put a property set inside.
    w.WritePartDefinitionOnly(TORVString(u"Plate"), TORVString(u"Plate"), TORVString(u"C:/cad/Plate.prt"), 1,
                              conversion);
    w.CloseElement(nullptr);
    w.WriteEOL();
    w.WriteEnd();
  }));

  // Plain leaves the transform all zero, as for a child without a position, but the root comes
  // back with the identity, so it has to be set.
  Node root = Plain("Bracket").At(kIdentity);
  // The reference is "none" because this writer adds no Reference element; the link leads straight
  // to the definition. Document and source are the same, since the part was not issued from
  // another file.
  Node plate = Plain("Plate.1")
                   .At(PrintedTransform(placement))
                   .Painted(ColourOf(argb, false))
                   .Links("Plate", "none", "C:/cad/Plate.prt", "C:/cad/Plate.prt");
  {
    // C:/cad/Plate.prt is not there beside the file: the leaf is dropped.
    Road road(file);
    ASSERT_EQ(road.LoadAll(), TORV_S_OK);
    EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), "MILLIMETER");
    EXPECT_EQ(road.Unit(), TORV_UNIT_MILLIMETER);
    // Dropping the leaf is silent: the load succeeds and reports nothing.
    EXPECT_TRUE(road.loadMessages.empty());
    EXPECT_EQ(DocumentText(road.RootDocument()),
              "Bracket|Assembly|C:/cad/Bracket.asm|C:/cad/Bracket.asm|Bracket.asm|root");
    // The empty list is a check too, as ExpectTree compares the number of children with its size.
    ExpectTree(road.RootNode(), root, {});
  }
  Road road(file);
  // The option must be set before the load that it governs. The object stays in scope to the end
  // of the test and then restores the statics.
  MissingComponentsKept option(road);
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  ExpectTree(road.RootNode(), Node(root).Children({"Plate.1"}), {plate});
  TORVEBOMDocumentObjectHandle document;
  NodeAt(road.RootNode(), "Plate.1")->GetDocument(document);
  // The type and the last name come from the path, "prt" and "Plate.prt". The part file does not
  // exist, yet the expected text carries no "missing" mark.
  EXPECT_EQ(DocumentText(document), "Plate|prt|Plate|C:/cad/Plate.prt|Plate.prt|definition");
}

// The driver adds the references where the writer leaves room for them: between the
// end of Root and the end of Structure.
class ReferencesWriter : public TORVXMLWriteUtil {
 public:
  // The tests never call this themselves; the base class does so while it writes the assembly. The
  // identifiers used here are the ones that WriteInstanceInfo gives for the children.
  TORVResult WriteReferences() override {
    WritePartReference(TORVString(u"Housing"), TORVString(u"Housing"), TORVString(u"parts/housing.prt"),
                       TORVString(u"DETAILED"), TORVString(u"2"));
    // Two representations: composed from the generic pieces around WritePartShape.
    WriteEOL();
    // Attributes can only be added between OpenElementStart and OpenElementEnd, and the shapes
    // only after that, inside the element that CloseElement ends.
    OpenElementStart("Reference");
    WriteAttribute(TORVString(u"Name"), TORVString(u"Bearing"));
    WriteAttribute(TORVString(u"Identifier"), TORVString(u"Bearing"));
    OpenElementEnd();
    WriteEOL();
    // The arguments are the identifier, the shape id and the kind. This shape id is the identifier
    // of the Bearing definition, while the detailed shape below gives the path; both must lead to
    // parts/bearing.prt. Only the path yields a shape type, "prt".
    WritePartShape(TORVString(u"BearingLight"), TORVString(u"Bearing"), TORVString(u"LIGHT"));
    WritePartShape(TORVString(u"Bearing"), TORVString(u"parts/bearing.prt"), TORVString(u"DETAILED"));
    CloseElement("Reference");
    // A sub-assembly has no shapes, so both representations read back as "none", and its
    // definition is the node Shaft.1.
    WriteSubassemblyReference(TORVString(u"ShaftAsm"), TORVString(u"ShaftAsm"),
                              TORVFilePath(TORVString(u"assemblies/shaft.asm")), TORVString(u"3"));
    WritePartReference(TORVString(u"Sensor"), TORVString(u"Sensor"), TORVString(u"parts/sensor.prt"),
                       TORVString(u"DETAILED"), TORVString(u"6"));
    return TORV_S_OK;
  }
};

struct Param {
  const char16_t* name;
  const char16_t* value;
  // The code can change the value on the way: with 3, "7,2" comes back as "7.2"; with 4, "yes" and
  // "true" come back as "YES". Code 7 itself comes back as 1.
  int valueType;
};

// A property set as the examples write it, on a line of its own: the grouping
// element, the set and its Params.
void WriteSet(TORVXMLWriteUtil& writer, bool bim, const char16_t* name, std::initializer_list<Param> params) {
  // The group and the set differ only by the plural, and BIM sets read back through their own
  // list, which PropertySets marks with "BIM ".
  const char* group = bim ? "BIMAttributes" : "UserDefinedAttributes";
  const char* set = bim ? "BIMAttribute" : "UserDefinedAttribute";
  // The element that is to carry the set must be open with its start tag finished. The set begins
  // on a new line but does not end its last one, so a caller that needs a line break adds it.
  writer.WriteEOL();
  writer.OpenElementStart(group);
  writer.OpenElementEnd();
  writer.WriteEOL();
  writer.OpenElementStart(set);
  writer.WriteAttribute(TORVString(u"Name"), TORVString(name));
  writer.OpenElementEnd();
  writer.WriteEOL();
  // The order matters, since the expected texts list the properties in the order written.
  for (const Param& param : params)
    writer.WriteUDAParam(TORVString(param.name), TORVString(param.value), param.valueType);
  writer.CloseElement(set);
  writer.WriteEOL();
  writer.CloseElement(group);
}

// A gearbox in inches: nested children with positions, colours with and without
// transparency, layers, a hidden and a suppressed node, a configuration, property
// sets on nodes and documents, part and sub-assembly definitions, a document issued
// from another file, references with one and two representations, and a part whose
// file is not there.
class WriterReadBackGearbox : public ::testing::Test {
 protected:
  // The sensor's file is left out, so Sensor.1 is dropped. The files of the shaft assembly and of
  // the bearing's original are absent as well, but Shaft.1 has children, and the bearings have
  // their converted part on disk.
  void SetUp() override {
    m_file = m_dir.Path() + "/gearbox.xml";
    Touch(m_dir.Path() + "/parts/housing.prt");
    Touch(m_dir.Path() + "/parts/bearing.prt");
    ReferencesWriter writer;
    double housingRgba[4] = {0.25, 0.5, 0.75, 0.8};
    // Packing keeps 8 bits per channel, so 0.25 does not come back as exactly 0.25. The packed
    // value is kept, and the expected colour is worked out from it by ColourOf.
    m_housingColour = writer.GetARGBColorHex(housingRgba);
    double bearingRgba[4] = {1, 0.4, 0, 1};
    m_bearingColour = writer.GetARGBColorHex(bearingRgba);
    // The colours must be packed before this call, because Write uses them. A fatal failure in
    // SetUp keeps the test body from running on a half-written file.
    ASSERT_TRUE(WriteWith(writer, m_file, [this](TORVXMLWriteUtil& w) { Write(w); }));
  }

  // The order of calls is the order of the file: the root assembly with its nested children, the
  // properties of the root document, then one definition for each part or sub-assembly that the
  // children link to.
  void Write(TORVXMLWriteUtil& w) {
    w.WriteHeader();
    w.OpenAssembly(TORVString(u"Gearbox"), TORVString(u"gearbox.asm"), TORVString(u"Gearbox"), TORV_UNIT_INCH,
                   TORVString(u"Standard"), true, true, false, 0, false, -1, TORVString(), TORVString(u"G-0"));
    // Written while the assembly is open and before its first child, so the set belongs to the
    // root node.
    WriteSet(w, false, u"Project", {{u"Order", u"GB-7", 1}});

    w.OpenChild(TORVString(u"Housing.1"), TORVString(u"Housing.1"), true, false, true, m_housingColour, true, false,
                TORVString(), 2, TORVString(), TORVString(u"2"), TORVString());
    w.WriteInstanceInfo(TORVString(u"Housing"), m_housing.data());
    WriteSet(w, false, u"Finish", {{u"Surface", u"painted", 1}, {u"Coats", u"2", 2}});
    w.CloseChild();

    w.OpenChild(TORVString(u"Shaft.1"), TORVString(u"Shaft.1"), false, false, false, 0, false, false, TORVString(), 3,
                TORVString(), TORVString(u"3"), TORVString());
    w.WriteInstanceInfo(TORVString(u"ShaftAsm"), m_shaft.data());
    // Shaft.1 is still open, which makes the two bearings its children. The suppressed flag is the
    // second one after the names, and the configuration name reads back from the node.
    w.OpenChild(TORVString(u"Bearing.1"), TORVString(u"Bearing.1"), true, true, false, 0, false, true,
                TORVString(u"6205-2RS"), 5, TORVString(), TORVString(u"4"), TORVString());
    w.WriteInstanceInfo(TORVString(u"Bearing"), m_bearing1.data());
    // A decimal comma goes in and a point comes back: "14,8" is expected as "14.8".
    WriteSet(w, true, u"EntityType", {{u"MainType", u"Bearing", 1}, {u"Rating_kN", u"14,8", 3}});
    w.CloseChild();
    // Layer 0 is written, and read as no layer.
    w.OpenChild(TORVString(u"Bearing.2"), TORVString(u"Bearing.2"), true, false, true, m_bearingColour, false, false,
                TORVString(), 0, TORVString(), TORVString(u"5"), TORVString());
    w.WriteInstanceInfo(TORVString(u"Bearing"), m_bearing2.data());
    w.CloseChild();
    // The call before this one ends Bearing.2; this one ends Shaft.1.
    w.CloseChild();

    w.OpenChild(TORVString(u"Sensor.1"), TORVString(u"Sensor.1"), true, false, false, 0, false, false, TORVString(), 6,
                TORVString(), TORVString(u"6"), TORVString());
    w.WriteInstanceInfo(TORVString(u"Sensor"), m_sensor.data());
    w.CloseChild();
    w.CloseAssembly();
    // The assembly is closed by now, so this set belongs to the root document and not to the root
    // node.
    WriteSet(w, false, u"Approval", {{u"Approved", u"yes", 4}, {u"On", u"2025-02-14", 5}});
    w.WriteEOL();
    w.CloseRootDocument();

    TORVResult conversion = TORV_S_OK;
    w.WritePartDefinitionOnly(TORVString(u"Housing"), TORVString(u"Housing"), TORVString(u"parts/housing.prt"), 1,
                              conversion);
    // Finishes the start tag that the definition left open, so that the set can go inside the
    // document.
    w.OpenElementEnd();
    WriteSet(w, false, u"Material",
             {{u"Material", u"EN-GJL-250", 1}, {u"Density", u"7,2", 3}, {u"Cast", u"true", 4}, {u"Code", u"x", 7}});
    w.WriteEOL();
    // Used here to end the Housing definition, not the root document, which was closed above.
    w.CloseRootDocument();
    w.WriteSubassemblyDefinition(TORVString(u"ShaftAsm"), TORVString(u"ShaftAsm"),
                                 TORVFilePath(TORVString(u"assemblies/shaft.asm")), false, 1, 0);
    w.CloseElement(nullptr);
    w.WriteEOL();
    TORVFilePath issuedFrom(TORVString(u"original/bearing_6205.stp"));
    // The part in use is parts/bearing.prt, issued from the .stp file. On reading, the converted
    // part becomes the node's document and the original its source document.
    w.WritePartDefinition(TORVString(u"Bearing"), TORVString(u"Bearing"), TORVString(u"parts/bearing.prt"), issuedFrom,
                          true, TORVString(u"3"), TORVString(u"MILLIMETER"), 1, TORV_S_OK);
    w.CloseElement(nullptr);
    w.WriteEOL();
    // The definition is written although the part file is absent, so the sensor's link, reference
    // and path stay known to the reader.
    w.WritePartDefinitionOnly(TORVString(u"Sensor"), TORVString(u"Sensor"), TORVString(u"parts/sensor.prt"), 1,
                              conversion);
    w.CloseElement(nullptr);
    w.WriteEOL();
    w.WriteEnd();
  }

  std::vector<Node> TopNodes(bool sensorKept) const {
    std::vector<Node> nodes = {
        Plain("Housing.1")
            .At(PrintedTransform(m_housing))
            .Painted(ColourOf(m_housingColour, true))
            .Layer(2)
            .Links("Housing", "Housing", "parts/housing.prt", "parts/housing.prt")
            .Sets({"Finish{Surface=\"painted\"(1) Coats=\"2\"(2)}"}),
        Plain("Shaft.1")
            .At(PrintedTransform(m_shaft))
            .Visible(false)
            .Layer(3)
            .Links("ShaftAsm", "ShaftAsm", "assemblies/shaft.asm", "assemblies/shaft.asm")
            .Children({"Bearing.1", "Bearing.2"}),
    };
    // The sensor comes last, so Shaft.1 keeps index 1 in both variants, as ExpectModel relies on.
    if (sensorKept)
      nodes.push_back(Plain("Sensor.1")
                          .At(PrintedTransform(m_sensor))
                          .Layer(6)
                          .Links("Sensor", "Sensor", "parts/sensor.prt", "parts/sensor.prt"));
    return nodes;
  }

  // Bearing.1 is suppressed but still part of the tree. Bearing.2 expects no layer although 0 was
  // written, and a fourth colour value of 0 because its transparency was not written.
  std::vector<Node> BearingNodes() const {
    // The document is the converted copy; the source is the definition of the original.
    return {
        Plain("Bearing.1")
            .At(PrintedTransform(m_bearing1))
            .Suppressed(true)
            .Config("6205-2RS")
            .Layer(5)
            .Links("Bearing", "Bearing", "parts/bearing.prt", "original/bearing_6205.stp")
            .Sets({"BIM EntityType{MainType=\"Bearing\"(1) Rating_kN=\"14.8\"(3)}"}),
        Plain("Bearing.2")
            .At(PrintedTransform(m_bearing2))
            .Painted(ColourOf(m_bearingColour, false))
            .Links("Bearing", "Bearing", "parts/bearing.prt", "original/bearing_6205.stp"),
    };
  }

  void ExpectModel(const Road& road, bool sensorKept) const {
    std::vector<Node> top = TopNodes(sensorKept);
    Node root = Plain("Gearbox").At(kIdentity).Config("Standard").Sets({"Project{Order=\"GB-7\"(1)}"});
    // The root's child names are taken from the same list as the nodes, so leaving out the sensor
    // changes both together.
    for (const Node& node : top) root.children.push_back(node.name);
    ExpectTree(road.RootNode(), root, top);
    // ExpectTree goes one level deep, so the bearings need a second call that starts at Shaft.1,
    // whose own values are compared again.
    ExpectTree(NodeAt(road.RootNode(), "Shaft.1"), top[1], BearingNodes());
  }

  TempDir m_dir;
  // Each test has a fixture object of its own and so reads a file written just for it.
  std::string m_file;
  unsigned long m_housingColour = 0;
  unsigned long m_bearingColour = 0;
  // A quarter turn about Z, then digits beyond the fifteen that are printed.
  Transform m_housing = {0, -1, 0, 1, 0, 0, 0, 0, 1, 12.5, -3.25, 0.1234567890123456789};
  // 30 degrees about X.
  Transform m_shaft = {1,
                       0,
                       0,
                       0,
                       std::cos(kPi / 6),
                       std::sin(kPi / 6),
                       0,
                       -std::sin(kPi / 6),
                       std::cos(kPi / 6),
                       -123456.78901234567,
                       2.0 / 3.0,
                       1e7};
  // 40 against the Z axis, without a turn.
  Transform m_bearing1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -40};
  // Magnitudes below 5e-16 are written as zero, never as -0.
  Transform m_bearing2 = {-1, -2e-16, 4.9e-16, 2e-16, -1, 0, 0, 0, 1, 1e-15, -5e-16, 80};
  Transform m_sensor = {1, 0, 0, 0, 1, 0, 0, 0, 1, 150, 0, 0};
};

TEST_F(WriterReadBackGearbox, TreeAsWritten) {
  Road road(m_file);
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), "INCH");
  EXPECT_EQ(road.Unit(), TORV_UNIT_INCH);
  EXPECT_TRUE(road.headerMessages.empty());
  // The dropped sensor leaves no trace in the messages, so only the tree can show that it is gone.
  EXPECT_TRUE(road.loadMessages.empty());
  // Sensor.1 names a part whose file is not there.
  ExpectModel(road, false);
}

TEST_F(WriterReadBackGearbox, MissingPartKeptWithTheOption) {
  Road road(m_file);
  // Has to stand between the creation of the road and the load, since the option is read from the
  // document's user options.
  MissingComponentsKept option(road);
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  ExpectModel(road, true);
}

TEST_F(WriterReadBackGearbox, DocumentsAndReferences) {
  Road road(m_file);
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  TORVEBOMDocumentObjectHandle root = road.RootDocument();
  // The identifier given to OpenAssembly is not what the document reports: its path takes that
  // place, and the last name is the same because the path has no folder.
  EXPECT_EQ(DocumentText(root), "Gearbox|Assembly|gearbox.asm|gearbox.asm|gearbox.asm|root");
  EXPECT_EQ(PropertySets(*root), (std::vector<std::string>{"Approval{Approved=\"YES\"(4) On=\"2025-02-14\"(5)}"}));

  TORVEBOMDocumentObjectHandle document;
  NodeAt(road.RootNode(), "Housing.1")->GetDocument(document);
  EXPECT_EQ(DocumentText(document), "Housing|prt|Housing|parts/housing.prt|housing.prt|definition");
  // The writer's conversions: a point for a comma, YES for true, code 1 for 7.
  EXPECT_EQ(PropertySets(*document), (std::vector<std::string>{"Material{Material=\"EN-GJL-250\"(1) "
                                                               "Density=\"7.2\"(3) Cast=\"YES\"(4) Code=\"x\"(1)}"}));
  NodeAt(road.RootNode(), "Shaft.1")->GetDocument(document);
  // A sub-assembly definition takes its type "asm" from the file name, unlike the root document,
  // whose type is "Assembly".
  EXPECT_EQ(DocumentText(document), "ShaftAsm|asm|ShaftAsm|assemblies/shaft.asm|shaft.asm|definition");
  NodeAt(road.RootNode(), "Shaft.1/Bearing.1")->GetDocument(document);
  // The converted part has the role "reference"; the definition is the original from which it was
  // issued, checked next.
  EXPECT_EQ(DocumentText(document), "Bearing|prt|Bearing|parts/bearing.prt|bearing.prt|reference");
  NodeAt(road.RootNode(), "Shaft.1/Bearing.1")->GetSourceDocument(document);
  EXPECT_EQ(DocumentText(document), "Bearing|stp|Bearing|original/bearing_6205.stp|bearing_6205.stp|definition");

  // The sensor's reference is expected in full although its node was dropped: the missing file
  // removes the leaf, not the reference or its document.
  const ReferenceExpect references[] = {
      {"Housing", "Housing", "none", "DETAILED|Housing|parts/housing.prt|prt -> parts/housing.prt", "none",
       "parts/housing.prt"},
      // The light representation's identifier names no document; its shape id does.
      {"Bearing", "Bearing", "LIGHT|BearingLight|Bearing| -> parts/bearing.prt",
       "DETAILED|Bearing|parts/bearing.prt|prt -> parts/bearing.prt", "none", "original/bearing_6205.stp"},
      {"ShaftAsm", "ShaftAsm", "none", "none", "Shaft.1", "assemblies/shaft.asm"},
      {"Sensor", "Sensor", "none", "DETAILED|Sensor|parts/sensor.prt|prt -> parts/sensor.prt", "none",
       "parts/sensor.prt"},
  };
  for (const ReferenceExpect& expected : references) ExpectReference(road.Reference(expected.identifier), expected);
}

}  // namespace
