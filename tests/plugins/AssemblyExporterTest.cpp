// The export plug-in, loaded by name by a writing E-BOM document: the exact text it
// writes for a neutral tree, and how it fails.
#include <cmath>

#include "PluginTestSupport.h"
#include "platform/calyx/TORVRepresentation.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"

namespace {

using namespace plugintest;
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// The written form of EveryValue, byte for byte: a change to either one needs the matching change
// in the other. The round trip test reads the same file as one of its samples.
const std::string kExpected = TORVEBOM_TEST_DATA "/plugins/tree_built_in_code.xml";

// The type and source UUID are taken from the path, as the writer does, so that a tree built here
// can equal the one read back.
TORVEBOMAssemblyDocument MakeDocument(TORVEBOMDocumentRole role, const char* name, const char* identifier,
                                      const char* path) {
  TORVEBOMAssemblyDocument document;
  document.role = role;
  document.name = Text(name);
  document.identifier = Text(identifier);
  document.filePath = Text(path);
  document.type = TORVFilePath(document.filePath).GetLastExtension();
  document.sourceUuid = TORVFilePath(document.filePath).GetName();
  return document;
}

// The shape's type comes from its shape id, never from the caller. The last argument is the index
// AddDocument returned, or kNone for a shape tied to no document.
TORVEBOMAssemblyRepresentation Rep(const char* name, const char* identifier, const char* shapeId, int document) {
  TORVEBOMAssemblyRepresentation rep;
  rep.name = Text(name);
  rep.identifier = Text(identifier);
  rep.shapeId = Text(shapeId);
  rep.shapeType = TORVFilePath(rep.shapeId).GetLastExtension();
  rep.shapeDocument = document;
  return rep;
}

// Adds one set with its parameters. The index from AddSet counts within its kind, so AddParam
// needs the same kind and index together. Of the type codes used here, 3 marks a real and 4 a
// yes/no value.
void AddParams(TORVEBOMAssemblyPropertySets& sets, Kind kind, const char* set,
               std::initializer_list<std::tuple<const char*, const char*, int>> params) {
  int index = sets.AddSet(kind, Text(set));
  for (const auto& [name, value, type] : params) {
    TORVEBOMAssemblyParam param;
    param.name = Text(name);
    param.value = Text(value);
    param.valueType = type;
    sets.AddParam(kind, index, param);
  }
}

// One tree with every value the writer writes: a placed root with a RefLink and sets,
// a sub-assembly, a hidden child with a transparent colour, a suppressed one with a
// configuration, a missing component, a reference document with the definition it
// was issued from, and references with no, one and two representations. Its links
// are the ones the reader's link passes give the file it is written to.
Tree EveryValue() {
  // Documents go in first, references next and nodes last, because each stores indexes that the
  // earlier calls returned. The one link the other way, from a reference to its definition node,
  // is filled in once that node exists.
  Tree tree;
  tree.SetUnit(TORV_UNIT_INCH);
  TORVEBOMAssemblyDocument root = MakeDocument(TORVEBOMDocumentRole::Root, "Cell", "cell.asm", "cell.asm");
  // The root is always written as "Assembly", so the type derived from cell.asm has to be replaced
  // or the tree read back would differ.
  root.type = Text("Assembly");
  // The ampersand and angle brackets put the writer's XML escaping into the compared bytes.
  AddParams(root.propertySets, Kind::Ordinary, "Approval", {{"ApprovedBy", "A. & B. <QA>", 1}});
  tree.AddDocument(root);
  TORVEBOMAssemblyDocument arm = MakeDocument(TORVEBOMDocumentRole::Definition, "Arm", "Arm", "asm/arm.asm");
  AddParams(arm.propertySets, Kind::BIM, "EntityType", {{"MainType", "Robot", 1}});
  int armDocument = tree.AddDocument(arm);
  TORVEBOMAssemblyDocument motor = MakeDocument(TORVEBOMDocumentRole::Reference, "Motor", "Motor", "parts/motor.prt");
  AddParams(motor.propertySets, Kind::Ordinary, "Rating", {{"Power_kW", "1.5", 3}, {"Braked", "YES", 4}});
  int motorDocument = tree.AddDocument(motor);
  // Shares its name and identifier with the reference document above and differs in role and path.
  // The motor's node and reference must keep the two indexes apart: one for the document in use,
  // one for its source.
  int motorSource =
      tree.AddDocument(MakeDocument(TORVEBOMDocumentRole::Definition, "Motor", "Motor", "original/motor.prt"));
  TORVEBOMAssemblyDocument lamp = MakeDocument(TORVEBOMDocumentRole::Definition, "Lamp", "Lamp", "parts/lamp.prt");
  // A missing component comes back only when the reader is told to keep it, which is why the
  // read-back test passes true.
  lamp.missing = true;
  int lampDocument = tree.AddDocument(lamp);

  TORVEBOMAssemblyReference armReference;
  armReference.name = Text("Arm");
  armReference.identifier = Text("Arm");
  armReference.sourceDocument = armDocument;
  int armReferenceIndex = tree.AddReference(armReference);
  TORVEBOMAssemblyReference motorReference;
  motorReference.name = Text("Motor");
  motorReference.identifier = Text("Motor");
  motorReference.hasLight = true;
  motorReference.light = Rep("LIGHT", "Motor", "parts/motor.tess", motorDocument);
  motorReference.hasDetailed = true;
  motorReference.detailed = Rep("DETAILED", "Motor", "parts/motor.prt", motorDocument);
  motorReference.sourceDocument = motorSource;
  int motorReferenceIndex = tree.AddReference(motorReference);
  TORVEBOMAssemblyReference lampReference;
  lampReference.name = Text("Lamp");
  lampReference.identifier = Text("Lamp");
  lampReference.hasDetailed = true;
  // Neither its identifier nor its shape id names a document.
  lampReference.detailed = Rep("DETAILED", "LampShape", "parts/lamp", Tree::kNone);
  lampReference.sourceDocument = lampDocument;
  int lampReferenceIndex = tree.AddReference(lampReference);

  TORVEBOMAssemblyNode node;
  node.name = Text("Cell");
  node.identifier = Text("CELL-1");
  node.refLinkId = Text("Cell");
  // Nine values of a quarter turn about Z, then the offset 10, 20, 30. The uneven numbers make a
  // swapped row or offset visible in the file.
  node.transform = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  int rootNode = tree.AddNode(Tree::kNone, node);
  AddParams(*tree.EditNodePropertySets(rootNode), Kind::Ordinary, "Project", {{"Order", "P-1", 1}});

  // Starting from a fresh node keeps the previous one's values out: without it the arm would
  // inherit the root's turned transform.
  node = TORVEBOMAssemblyNode();
  node.name = Text("Arm.1");
  node.identifier = Text("Arm.1");
  node.refLinkId = Text("Arm");
  node.layer = 3;
  node.document = armDocument;
  node.sourceDocument = armDocument;
  node.reference = armReferenceIndex;
  int armNode = tree.AddNode(rootNode, node);
  // Possible only now, since AddNode has just returned the index. Motor and Lamp have no children
  // here and keep the default.
  tree.GetReference(armReferenceIndex)->definitionNode = armNode;
  // A tab is one of the three control characters the writer keeps; most others below 32 turn into
  // an underscore.
  AddParams(*tree.EditNodePropertySets(armNode), Kind::BIM, "Placement", {{"Zone", "A\t1", 1}});
  AddParams(*tree.EditNodePropertySets(armNode), Kind::Ordinary, "Service", {{"Interval_h", "500", 2}});

  node = TORVEBOMAssemblyNode();
  node.name = Text("Motor.1");
  node.identifier = Text("Motor.1");
  node.refLinkId = Text("Motor");
  node.visible = false;
  // The read-back test compares with a tolerance of 0.0, so the way these values are computed
  // matters. The second is a float division widened to double and the fourth a double division;
  // the same fraction computed in the other precision could differ in its last bits and fail.
  node.hasColor = true;
  // Colours as the reader makes them: bytes over 255, the fourth value 1 - T/255.
  node.rgba = {1.0, static_cast<double>(128.0f / 255.0f), 0.0, 1.0 - 127.0 / 255.0};
  // Only the last of the twelve values, the third offset, leaves its default.
  node.transform[11] = -0.25;
  node.document = motorDocument;
  node.sourceDocument = motorSource;
  node.reference = motorReferenceIndex;
  tree.AddNode(armNode, node);

  node = TORVEBOMAssemblyNode();
  node.name = Text("Lamp.1");
  node.identifier = Text("Lamp.1");
  node.refLinkId = Text("Lamp");
  node.suppressed = true;
  node.configName = Text("LED");
  node.hasColor = true;
  node.rgba = {0.0, 0.0, 1.0, 0.0};  // a colour read without transparency
  node.document = lampDocument;
  node.sourceDocument = lampDocument;
  node.reference = lampReferenceIndex;
  tree.AddNode(rootNode, node);
  return tree;
}

TEST(AssemblyExporter, WritesTheWritersTextForEveryValue) {
  ScratchFolder scratch;
  Tree tree = EveryValue();
  ASSERT_EQ(WriteTree(tree, scratch / "cell.xml").GetCode(), TORV_S_OK);
  EXPECT_EQ(ReadBytes(scratch / "cell.xml"), ReadBytes(kExpected));
}

// Compare lists the differences between the trees, so an empty joined text means equality. Unlike
// the byte comparison, this also shows that the reader rebuilds the links between nodes,
// references and documents.
TEST(AssemblyExporter, WhatItWritesReadsBackAsTheSameTree) {
  ScratchFolder scratch;
  ASSERT_EQ(WriteTree(EveryValue(), scratch / "cell.xml").GetCode(), TORV_S_OK);
  Tree read;
  ASSERT_EQ(ReadTree(scratch / "cell.xml", true, read).GetCode(), TORV_S_OK);
  EXPECT_EQ(Utf8(TORVEBOMAssemblyComparison::Join(TORVEBOMAssemblyComparison::Compare(read, EveryValue(), 0.0))),
            "");
}

TEST(AssemblyExporter, FailsWithOneMessageAndWritesNothingItCannot) {
  ScratchFolder scratch;
  Tree tree = EveryValue();
  struct Case {
    const char* title;
    std::string output;  // empty: the document has no file
    void* source;
    std::uint32_t expected;
    const char* message;
  };
  // A valid pointer to a tree without nodes, which must be told apart from the null source of the
  // first case by both code and message.
  Tree empty;
  // A component outside 0 to 1 would be written as another colour (1.5 red as #7F0000,
  // 1.5 green as #017F00, spilling into red).
  auto tinted = [&](std::array<double, 4> rgba) {
    // Each call builds its own tree and colours the arm, the node added right after the root,
    // which has no colour until hasColor is set.
    Tree coloured = EveryValue();
    coloured.GetNode(1)->hasColor = true;
    coloured.GetNode(1)->rgba = rgba;
    return coloured;
  };
  Tree bright = tinted({0.2, 1.5, 0.0, 0.0});
  Tree negative = tinted({-0.2, 0.5, 0.0, 0.0});
  // NaN makes every ordered comparison false, so a check that only looks for values below 0 or
  // above 1 would let it through.
  Tree unknown = tinted({0.2, 0.5, std::nan(""), 0.0});
  const Case cases[] = {
      {"no tree", scratch / "a.xml", nullptr, TORV_E_INVALIDARG, ""},
      {"no root node", scratch / "b.xml", &empty, TORV_E_NOTREADY, "no root assembly"},
      {"no output file", "", &tree, TORV_E_NOTDONE, "no output file"},
      {"a folder that is not there", scratch / "none/c.xml", &tree, TORV_E_NOTDONE, "cannot be created"},
      {"a colour component above 1", scratch / "d.xml", &bright, TORV_E_INVALIDARG, "outside 0 to 1"},
      {"a colour component below 0", scratch / "e.xml", &negative, TORV_E_INVALIDARG, "outside 0 to 1"},
      {"a colour component not a number", scratch / "f.xml", &unknown, TORV_E_INVALIDARG, "outside 0 to 1"},
  };
  for (const Case& c : cases) {
    // The steps of WriteTree are spelled out because that helper returns as soon as Export fails,
    // while this test also needs the result of DoSave afterwards.
    DocumentHolder document(false);
    if (!c.output.empty()) document.Open(c.output);
    TORVRepType type = AssemblyType();
    TORVExportRepresentation* made = nullptr;
    ASSERT_EQ(document->GetKestrelExportRep(type, made).GetCode(), TORV_S_OK) << c.title;
    // Declared after the document and so destroyed before it, while the document it exports into
    // is still alive.
    std::unique_ptr<TORVExportRepresentation> rep(made);
    // Made anew for each case, so the count of exactly one below covers this Export alone.
    MessageCapture messages;
    EXPECT_EQ(rep->Export(c.source).GetCode(), c.expected) << c.title;
    // An empty message means that only the code is checked, as for the null source.
    if (*c.message != '\0') {
      EXPECT_EQ(messages.Count(TORVMessageKind::Error, c.message), 1) << c.title;
    }
    EXPECT_EQ(document->DoSave().GetCode(), TORV_E_NOTDONE) << c.title << ": no writer is left to close";
    if (!c.output.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.output)) << c.title;
    }
  }
}

TEST(AssemblyExporter, TheDocumentForgetsTheWriterWhenTheRepresentationGoes) {
  ScratchFolder scratch;
  Tree tree = EveryValue();
  DocumentHolder document(false);
  document.Open(scratch / "cell.xml");
  TORVRepType type = AssemblyType();
  // Held as a raw pointer so that the test picks the moment of deletion while the document is
  // still open.
  TORVExportRepresentation* made = nullptr;
  ASSERT_EQ(document->GetKestrelExportRep(type, made).GetCode(), TORV_S_OK);
  ASSERT_EQ(made->Export(&tree).GetCode(), TORV_S_OK);
  ASSERT_EQ(made->Export(&tree).GetCode(), TORV_S_OK);  // a second export writes afresh
  delete made;
  // The writer went with the representation and closed the file it had written.
  EXPECT_EQ(document->DoSave().GetCode(), TORV_E_NOTDONE);
  // Equal bytes after two exports mean that the second replaced the first: the file holds one
  // tree, not two in a row.
  EXPECT_EQ(ReadBytes(scratch / "cell.xml"), ReadBytes(kExpected));
}

TEST(AssemblyExporter, TheFactoryTakesWritingEBOMDocumentsAndTheAssemblyType) {
  // A document that is not an E-BOM one is refused with TORV_E_INVALIDARG even though the type
  // asked for is right. The second call turns this round: a fitting document with the wrong type
  // gives TORV_E_UNSUPPORTED.
  struct Plain : TORVDocument {};
  Plain plain;
  TORVExportRepresentation* made = nullptr;
  EXPECT_EQ(TORVRepresentation::LoadRepresentation("TORVEBOMAssemblyExporter", "TORVCreateEBOMAssemblyExporter",
                                                   &plain, made, AssemblyType(), true)
                .GetCode(),
            TORV_E_INVALIDARG);
  DocumentHolder document(false);
  EXPECT_EQ(TORVRepresentation::LoadRepresentation("TORVEBOMAssemblyExporter", "TORVCreateEBOMAssemblyExporter",
                                                   &*document, made, TORVRepType(TORVString(u"Header")), true)
                .GetCode(),
            TORV_E_UNSUPPORTED);
  EXPECT_EQ(made, nullptr);
}

TEST(AssemblyExporter, WritesADeepChainWithoutRecursion) {
  ScratchFolder scratch;
  // Deep enough that a writer using a stack frame or more per level would risk running out of
  // stack.
  constexpr int kDepth = 50000;
  Tree tree;
  TORVEBOMAssemblyNode node;
  node.name = Text("L");
  int parent = tree.AddNode(Tree::kNone, node);
  // Each new node becomes the parent of the next, which gives one root and 50000 nested children.
  for (int i = 0; i < kDepth; ++i) parent = tree.AddNode(parent, node);
  ASSERT_EQ(WriteTree(tree, scratch / "chain.xml").GetCode(), TORV_S_OK);
  const std::string text = ReadBytes(scratch / "chain.xml");
  auto count = [&text](const std::string& part) {
    int found = 0;
    // The search resumes one character after the start of a match, not after its end. Neighbouring
    // closing tags share a line feed, so skipping whole matches would find only every second one,
    // 25000 instead of 50000.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  // The root is not written as a Child, so the count is kDepth and not kDepth + 1. The innermost
  // child also needs an opening and a closing tag, although it has no children.
  EXPECT_EQ(count("\n<Child Name=\"L\">"), kDepth);
  EXPECT_EQ(count("\n</Child>\n"), kDepth);
  // The closing tag has eight characters and the line feed is the ninth, so nothing may follow the
  // end of the document.
  EXPECT_EQ(text.substr(text.size() - 9), "</E-BOM>\n");
}

}  // namespace
