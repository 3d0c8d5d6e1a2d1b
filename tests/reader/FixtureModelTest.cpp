// complete_model.xml through the whole reading road: the header, the documents, the
// tree with transforms, colours, layers and links, the references and the property
// sets; with the missing-components option, and with part files taken away.
#include <cstdio>

#include "RoadTestSupport.h"
#include "model/TORVEBOMDocLinkObject.h"
#include "model/TORVEBOMIssuedFromObject.h"

using namespace readertest;

namespace {

// Colour parts are a byte divided by 255 and rounded to float: 0x80 is 128 / 255, which is
// 0.50196078 in double but 0.50196081 after the float step. The literals carry that rounding.
constexpr double k0x80 = 0.50196081399917603;
constexpr double k0x33 = 0.20000000298023224;
constexpr double k0x66 = 0.40000000596046448;
constexpr double k0x99 = 0.60000002384185791;
// 1 - 64 / 255 = 191 / 255, kept in double without the float rounding of the colour parts.
constexpr double kTransparency0x40 = 0.74901960784313726;

// For a component whose document and source document are the same file, so the path is given
// twice. Motor.1 and Nameplate.1 call Links themselves because this does not hold for them.
Node Linked(const std::string& name, const std::string& link, const std::string& path) {
  return Plain(name).Links(link, link, path, path);
}

// The names of the children are passed in because Valve.1 is present only when missing components
// are kept.
Node RootNode(std::vector<std::string> children) {
  return Plain("Pump Station")
      .Id("PumpStation")
      .At(kIdentity)
      .Sets({"Project{OrderNumber=\"PS-2024-017\"(1)}"})
      .Children(std::move(children));
}

Node Frame() {
  return Linked("Frame.1", "Frame", "parts/frame.prt")
      .At(kIdentity)
      .Painted({1, k0x80, 0, 0})
      .Layer(1)
      .Sets({"Inspection{Interval_months=\"12\"(2)}"});
}

// The first nine numbers are a quarter turn about Z, the last three the translation (500, 0, 250).
Node Pump(std::vector<std::string> children) {
  return Linked("Pump.1", "PumpUnit", "assemblies/pump_unit.asm")
      .At({0, -1, 0, 1, 0, 0, 0, 0, 1, 500, 0, 250})
      .Layer(2)
      .Children(std::move(children));
}

Node Casing() {
  return Linked("Casing.1", "Casing", "parts/casing.prt")
      .At(kIdentity)
      .Painted({k0x33, k0x66, k0x99, kTransparency0x40})
      .Layer(2);
}

Node Rotor(std::vector<std::string> children) {
  return Linked("Rotor.1", "Rotor", "assemblies/rotor.asm")
      .At(Translation(0, 0, 120))
      .Layer(2)
      .Children(std::move(children));
}

Node Impeller() { return Linked("Impeller.1", "Impeller", "parts/impeller.prt").At(Translation(0, 0, 40)).Layer(2); }

Node Shaft() { return Linked("Shaft.1", "Shaft", "parts/shaft.prt").At(Translation(0, 0, -60)).Layer(2); }

// The first nine numbers of the placement are a quarter turn about Y. This is the one node here
// whose document and source document have different paths.
Node Motor() {
  // The document is the converted copy (registered first); the source document is
  // the definition of the original file.
  return Plain("Motor.1")
      .At({0, 0, 1, 0, 1, 0, -1, 0, 0, 900, 0, 150})
      .Layer(3)
      .Config("4kW-B3")
      .Links("Motor", "Motor", "parts/motor.prt", "original/motor_source.prt");
}

Node Valve() { return Linked("Valve.1", "Valve", "parts/valve_dn50.prt").At(Translation(1200, 0, 80)).Layer(4); }

// A RefLink to an identifier that no reference has: the link text is kept and the rest is "none".
// The leaf stays in the tree even when Valve.1 is removed for its missing file.
Node Nameplate() {
  return Plain("Nameplate.1").At(Translation(450, -80, 300)).Links("Nameplate", "none", "none", "none");
}

// Each ExpectTree call covers one parent and its direct children, so the three calls go down from
// the root through Pump.1 to Rotor.1. A new level in the fixture needs a call of its own.
void ExpectFullTree(const Road& road, bool valveKept) {
  std::vector<std::string> top = {"Frame.1", "Pump.1", "Motor.1", "Nameplate.1"};
  std::vector<Node> children = {Frame(), Pump({"Casing.1", "Rotor.1"}), Motor(), Nameplate()};
  if (valveKept) {
    // Index 3 puts the valve between Motor.1 and Nameplate.1. Both lists need the same position,
    // because one holds the names expected under the root and the other the nodes themselves.
    top.insert(top.begin() + 3, "Valve.1");
    children.insert(children.begin() + 3, Valve());
  }
  TORVEBOMChildObjectHandle root = road.RootNode();
  ExpectTree(root, RootNode(top), children);
  ExpectTree(NodeAt(root, "Pump.1"), Pump({"Casing.1", "Rotor.1"}), {Casing(), Rotor({"Impeller.1", "Shaft.1"})});
  ExpectTree(NodeAt(root, "Pump.1/Rotor.1"), Rotor({"Impeller.1", "Shaft.1"}), {Impeller(), Shaft()});
}

// An invalid node gives an invalid document handle, so a path not found in the tree shows up as a
// failed check in the caller, not as a crash.
TORVEBOMDocumentObjectHandle DocumentOf(TORVEBOMChildObjectHandle node) {
  TORVEBOMDocumentObjectHandle document;
  if (node.IsValid()) node->GetDocument(document);
  return document;
}

// Differs from DocumentOf for Motor.1, where it leads to original/motor_source.prt instead of
// parts/motor.prt.
TORVEBOMDocumentObjectHandle SourceOf(TORVEBOMChildObjectHandle node) {
  TORVEBOMDocumentObjectHandle document;
  if (node.IsValid()) node->GetSourceDocument(document);
  return document;
}

// The two sub-assemblies have a definition node (Pump.1, Rotor.1) and no representations; the
// parts have it the other way round. For the motor the representations lead to the converted copy,
// while the last column names the original file. Valve must stay the last row, because the
// missing-components test takes it with back().
std::vector<ReferenceExpect> References() {
  return {
      {"Frame", "Frame", "none", "DETAILED|Frame|parts/frame.prt|prt -> parts/frame.prt", "none", "parts/frame.prt"},
      {"PumpUnit", "PumpUnit", "none", "none", "Pump.1", "assemblies/pump_unit.asm"},
      // The light one is found by its shape id: its identifier names no document.
      {"Casing", "Casing", "LIGHT|CasingLight|Casing| -> parts/casing.prt",
       "DETAILED|Casing|parts/casing.prt|prt -> parts/casing.prt", "none", "parts/casing.prt"},
      {"Rotor", "Rotor", "none", "none", "Rotor.1", "assemblies/rotor.asm"},
      {"Impeller", "Impeller", "none", "DETAILED|Impeller|parts/impeller.prt|prt -> parts/impeller.prt", "none",
       "parts/impeller.prt"},
      {"Shaft", "Shaft", "none", "detailed|Shaft|parts/shaft.prt|prt -> parts/shaft.prt", "none", "parts/shaft.prt"},
      {"Motor", "Motor", "LIGHT|Motor|parts/motor.tess|tess -> parts/motor.prt",
       "DETAILED|Motor|parts/motor.prt|prt -> parts/motor.prt", "none", "original/motor_source.prt"},
      // Valve.1's own links are set before it is removed.
      {"Valve", "Valve", "none", "DETAILED|Valve|parts/valve_dn50.prt|prt -> parts/valve_dn50.prt", "none",
       "parts/valve_dn50.prt"},
  };
}

// The header and the load collect their messages in separate lists, and both must be empty: a
// complete file causes no warning in either step.
TEST(FixtureCompleteModel, HeaderAndUnitWithoutAnyMessage) {
  Road road(ReaderFixture("complete_model.xml"));
  EXPECT_EQ(road.LoadHeader(), TORV_S_OK);
  EXPECT_EQ(road.Unit(), TORV_UNIT_MILLIMETER);
  EXPECT_EQ(road.Header(TORVDocumentInformation::FILE_NAME), "complete_model.xml");
  EXPECT_EQ(road.Header(TORVDocumentInformation::DOCUMENT_TYPE), "Assembly");
  EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), "MILLIMETER");
  EXPECT_EQ(road.Load(), TORV_S_OK);
  EXPECT_EQ(road.Unit(), TORV_UNIT_MILLIMETER);
  EXPECT_TRUE(road.headerMessages.empty());
  EXPECT_TRUE(road.loadMessages.empty());
  TORVEBOMObject* model = nullptr;
  EXPECT_EQ(road->GetEBOMObject(model), TORV_S_OK);
  EXPECT_NE(model, nullptr);
}

TEST(FixtureCompleteModel, TreeWithTheMissingValveRemoved) {
  Road road(ReaderFixture("complete_model.xml"));
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  // The valve's part file does not exist, and by default a leaf without its file is taken out
  // during the load.
  ExpectFullTree(road, false);
}

TEST(FixtureCompleteModel, EveryDocumentWithItsRoleAndPropertySets) {
  Road road(ReaderFixture("complete_model.xml"));
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  TORVEBOMChildObjectHandle root = road.RootNode();
  // Valve.1 is no longer in the tree after this load, so its document can only be reached through
  // the reference, which outlives the node.
  TORVEBOMDocumentObjectHandle valve;
  TORVEBOMReferenceObject* valveReference = road.Reference("Valve");
  ASSERT_NE(valveReference, nullptr);
  valveReference->GetSourceDocument(valve);

  struct DocumentCase {
    const char* label;
    TORVEBOMDocumentObjectHandle document;
    std::string text;
    std::vector<std::string> sets;
  };
  // The checks after the loop pick rows by index (0 root, 1 frame, 2 pump unit, 4 casing, 7 motor
  // copy), so new rows belong at the end. Each text ends with the roles of the document, and
  // several can stand together, as in "missing|definition" for the valve.
  DocumentCase cases[] = {
      {"root", road.RootDocument(), "Pump Station|Assembly|pump_station.asm|pump_station.asm|pump_station.asm|root",
       {"Approval{ApprovedBy=\"J. Berg\"(1) ApprovedOn=\"2024-06-03\"(5)}"}},
      {"frame", DocumentOf(NodeAt(root, "Frame.1")), "Frame|prt|Frame|parts/frame.prt|frame.prt|definition",
       {"Material{Material=\"S235JR\"(1) Mass_kg=\"42.5\"(3)}"}},
      {"pump unit", DocumentOf(NodeAt(root, "Pump.1")),
       "PumpUnit|asm|PumpUnit|assemblies/pump_unit.asm|pump_unit.asm|definition",
       {"Catalogue{FlowRate_m3h=\"25\"(3) Stages=\"1\"(2)}"}},
      {"rotor", DocumentOf(NodeAt(root, "Pump.1/Rotor.1")), "Rotor|asm|Rotor|assemblies/rotor.asm|rotor.asm|definition",
       {}},
      {"casing", DocumentOf(NodeAt(root, "Pump.1/Casing.1")),
       "Casing|prt|Casing|parts/casing.prt|casing.prt|definition",
       {"BIM EntityType{MainType=\"Pump\"(1) SubType=\"Casing\"(1)}"}},
      {"impeller", DocumentOf(NodeAt(root, "Pump.1/Rotor.1/Impeller.1")),
       "Impeller|prt|Impeller|parts/impeller.prt|impeller.prt|definition", {}},
      {"shaft", DocumentOf(NodeAt(root, "Pump.1/Rotor.1/Shaft.1")),
       "Shaft|prt|Shaft|parts/shaft.prt|shaft.prt|definition", {}},
      {"motor copy", DocumentOf(NodeAt(root, "Motor.1")), "Motor|prt|Motor|parts/motor.prt|motor.prt|reference",
       {"Rating{Power_kW=\"4\"(3)}"}},
      {"motor original", SourceOf(NodeAt(root, "Motor.1")),
       "Motor|prt|Motor|original/motor_source.prt|motor_source.prt|definition", {}},
      {"valve", valve, "Valve|prt|Valve|parts/valve_dn50.prt|valve_dn50.prt|missing|definition", {}},
  };
  for (DocumentCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Stops here on an invalid handle, since PropertySets dereferences it two lines further down.
    ASSERT_TRUE(c.document.IsValid());
    EXPECT_EQ(DocumentText(c.document), c.text);
    EXPECT_EQ(PropertySets(*c.document), c.sets);
  }
  // Only the casing names a BIM element type.
  EXPECT_EQ(Utf8(cases[4].document->GetBIMElementType()), "PUMP");
  // The frame has no "BIM EntityType" set, so its type is an empty text, while the casing's
  // MainType "Pump" comes back in capitals.
  EXPECT_EQ(Utf8(cases[1].document->GetBIMElementType()), "");
  // The motor copy's issued-from record stays empty: its Attribute and DocLink are not read.
  TORVEBOMIssuedFromObject* issuedFrom = nullptr;
  cases[7].document->GetIssuedFrom(issuedFrom);
  // The record itself must exist even though nothing was read into it.
  ASSERT_NE(issuedFrom, nullptr);
  EXPECT_EQ(issuedFrom->GetAttributeCnt(), 0);
  TORVEBOMDocLinkObject* docLink = nullptr;
  issuedFrom->GetDocLink(docLink);
  EXPECT_EQ(docLink, nullptr);
  // The root has its root assembly; the definitions have none.
  TORVEBOMChildObjectHandle assembly;
  cases[0].document->GetRootAssembly(assembly);
  EXPECT_TRUE(assembly == root);
  // The handle still holds the root from the call before, so the next check also requires
  // GetRootAssembly to clear it when there is no root assembly.
  cases[2].document->GetRootAssembly(assembly);
  EXPECT_FALSE(assembly.IsValid());
}

TEST(FixtureCompleteModel, ReferencesWithTheirRepresentationsAndLinks) {
  Road road(ReaderFixture("complete_model.xml"));
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  for (const ReferenceExpect& expected : References()) ExpectReference(road.Reference(expected.identifier), expected);
  // A definition node is the very node of the tree, and children share the reference.
  TORVEBOMChildObjectHandle definition;
  road.Reference("PumpUnit")->GetDefinitionChild(definition);
  EXPECT_TRUE(definition == NodeAt(road.RootNode(), "Pump.1"));
  TORVEBOMReferenceObject* linked = nullptr;
  NodeAt(road.RootNode(), "Frame.1")->GetReference(linked);
  // Compares pointers: the node must lead to the same reference object that the lookup by
  // identifier finds, not to an equal copy.
  EXPECT_EQ(linked, road.Reference("Frame"));
  EXPECT_EQ(road.Reference("Nameplate"), nullptr);
}

TEST(FixtureCompleteModel, MissingComponentsOptionKeepsTheValve) {
  Road road(ReaderFixture("complete_model.xml"));
  // Made before LoadAll because the removal happens while loading, and held in a named variable so
  // that it lasts until the test ends.
  MissingComponentsKept option(road);
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  ExpectFullTree(road, true);
  // The same row is expected when the valve is removed, so the option changes the tree but not the
  // reference.
  ExpectReference(road.Reference("Valve"), References().back());
}

TEST(FixtureCompleteModel, LeavesWhosePartFilesAreGoneAreRemoved) {
  struct RemovalCase {
    const char* label;
    // Paths relative to the folder of the copied fixtures, deleted before the load.
    std::vector<const char*> removed;
    std::vector<std::string> pumpChildren;
    std::vector<std::string> rotorChildren;
  };
  const RemovalCase cases[] = {
      {"nothing removed", {}, {"Casing.1", "Rotor.1"}, {"Impeller.1", "Shaft.1"}},
      {"a part file", {"parts/shaft.prt"}, {"Casing.1", "Rotor.1"}, {"Impeller.1"}},
      // A node with children stays without its own file.
      {"the sub-assembly's file too", {"parts/shaft.prt", "assemblies/rotor.asm"}, {"Casing.1", "Rotor.1"},
       {"Impeller.1"}},
      // Once its last child went it is a leaf without a file, and goes too.
      {"all of the sub-assembly",
       {"parts/shaft.prt", "parts/impeller.prt", "assemblies/rotor.asm"},
       {"Casing.1"},
       {}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Every row works on a fresh copy, so its deletions reach neither the shared fixtures nor the
    // next row.
    TempDir dir;
    std::string folder = CopyReaderFixtures(dir);
    // std::remove returns 0 only on success, so a misspelt path fails here instead of passing as a
    // row that removes nothing.
    for (const char* file : c.removed) ASSERT_EQ(std::remove((folder + "/" + file).c_str()), 0) << file;
    Road road(folder + "/complete_model.xml");
    ASSERT_EQ(road.LoadAll(), TORV_S_OK);
    TORVEBOMChildObjectHandle root = road.RootNode();
    // The top level is the same in every row: the valve's file is missing from the start, and
    // Pump.1 keeps at least Casing.1.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Frame.1", "Pump.1", "Motor.1", "Nameplate.1"}));
    EXPECT_EQ(ChildNames(NodeAt(root, "Pump.1")), c.pumpChildren);
    // In the last row Shaft.1 and Impeller.1 go first, which leaves Rotor.1 with no children and
    // no file, so it goes as well. The path then finds no node, and the list of names has to be
    // empty.
    EXPECT_EQ(ChildNames(NodeAt(root, "Pump.1/Rotor.1")), c.rotorChildren);
    // The reference took its definition node before the node was tested for removal.
    TORVEBOMChildObjectHandle definition;
    road.Reference("Rotor")->GetDefinitionChild(definition);
    // This holds in the last row too, where Rotor.1 has left the tree: the reference still holds
    // the node.
    EXPECT_EQ(NameOf(definition), "Rotor.1");
  }
}

}  // namespace
