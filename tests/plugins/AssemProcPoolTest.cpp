// The import plug-in, loaded by name by a reading E-BOM document: what it puts into
// the neutral tree from the resolved model.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "PluginTestSupport.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "platform/calyx/TORVRepresentation.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"
#include "registry/TORVEBOMObject.h"

namespace {

using namespace plugintest;
using Tree = TORVEBOMAssemblyTree;
using Role = TORVEBOMDocumentRole;

const std::string kCompleteModel = TORVEBOM_TEST_DATA "/reader/complete_model.xml";

// Walks the first-child and next-sibling links and answers the first child with that name, or
// kNone. Callers pass the index straight to GetNode and dereference the result, so the name asked
// for has to exist under the parent.
int Child(const Tree& tree, int parent, const char* name) {
  for (int child = tree.GetFirstChild(parent); child != Tree::kNone; child = tree.GetNextSibling(child))
    if (Utf8(tree.GetNode(child)->name) == name) return child;
  return Tree::kNone;
}

// Joins name and path because the complete model holds two documents called "Motor"; the name
// alone would not show which one a link leads to. An index without a document, kNone among them,
// gives "none" instead of a null dereference.
std::string DocumentName(const Tree& tree, int index) {
  const TORVEBOMAssemblyDocument* document = tree.GetDocument(index);
  return document == nullptr ? "none" : Utf8(document->name) + "@" + Utf8(document->filePath);
}

// Keeps sibling order, so comparing the result checks the order of the children as well as their
// names.
std::vector<std::string> ChildNames(const Tree& tree, int parent) {
  std::vector<std::string> names;
  for (int child = tree.GetFirstChild(parent); child != Tree::kNone; child = tree.GetNextSibling(child))
    names.push_back(Utf8(tree.GetNode(child)->name));
  return names;
}

TEST(AssemProcPool, ListsDocumentsAndReferencesInTheOrderOfTheFile) {
  Tree tree;
  // The second argument of ReadTree says whether missing components are kept. With false, Valve.1
  // is left out of the nodes, while its document and its reference stay in the lists below.
  ASSERT_EQ(ReadTree(kCompleteModel, false, tree).GetCode(), TORV_S_OK);
  struct Expected {
    Role role;
    const char* name;
    const char* filePath;
    bool missing;
  };
  // The position in this table is the document's index in the tree, and later tests rely on it:
  // document 4 is Casing. The two Motor entries differ in role and path.
  const Expected documents[] = {
      {Role::Root, "Pump Station", "pump_station.asm", false},
      {Role::Definition, "Frame", "parts/frame.prt", false},
      {Role::Definition, "PumpUnit", "assemblies/pump_unit.asm", false},
      {Role::Definition, "Rotor", "assemblies/rotor.asm", false},
      {Role::Definition, "Casing", "parts/casing.prt", false},
      {Role::Definition, "Impeller", "parts/impeller.prt", false},
      {Role::Definition, "Shaft", "parts/shaft.prt", false},
      {Role::Reference, "Motor", "parts/motor.prt", false},
      {Role::Definition, "Motor", "original/motor_source.prt", false},
      // Still listed when no link leads to it once Valve.1 is dropped.
      {Role::Definition, "Valve", "parts/valve_dn50.prt", true},
  };
  // Ends the test on a wrong count, because the loop dereferences GetDocument for ten indices.
  ASSERT_EQ(tree.GetDocumentCount(), 10);
  for (int i = 0; i < 10; ++i) {
    const TORVEBOMAssemblyDocument& document = *tree.GetDocument(i);
    EXPECT_EQ(document.role, documents[i].role) << i;
    EXPECT_EQ(Utf8(document.name), documents[i].name) << i;
    EXPECT_EQ(Utf8(document.filePath), documents[i].filePath) << i;
    EXPECT_EQ(document.missing, documents[i].missing) << i;
  }
  // References have an order of their own: Casing comes before Rotor here and after it among the
  // documents. The next tests use these positions as indices: 1 PumpUnit, 2 Casing, 3 Rotor, 5
  // Shaft, 6 Motor.
  const std::vector<std::string> references{"Frame", "PumpUnit", "Casing", "Rotor", "Impeller",
                                            "Shaft", "Motor",    "Valve"};
  ASSERT_EQ(tree.GetReferenceCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Utf8(tree.GetReference(i)->identifier), references[static_cast<std::size_t>(i)]);
  EXPECT_EQ(tree.GetUnit(), TORV_UNIT_MILLIMETER);
}

TEST(AssemProcPool, CopiesEveryValueAndLinkOfTheNodes) {
  Tree tree;
  ASSERT_EQ(ReadTree(kCompleteModel, false, tree).GetCode(), TORV_S_OK);
  const int root = tree.GetRoot();
  ASSERT_EQ(root, 0);
  // Valve.1 would stand between Motor.1 and Nameplate.1; it is absent because this read does not
  // keep missing components.
  EXPECT_EQ(ChildNames(tree, root), (std::vector<std::string>{"Frame.1", "Pump.1", "Motor.1", "Nameplate.1"}));
  const TORVEBOMAssemblyPropertySets& rootSets = tree.GetNodePropertySets(root);
  ASSERT_EQ(rootSets.GetCount(TORVEBOMPropertySetKind::Ordinary), 1);
  EXPECT_EQ(Utf8(rootSets.GetSet(TORVEBOMPropertySetKind::Ordinary, 0)->params[0].value), "PS-2024-017");

  const TORVEBOMAssemblyNode& frame = *tree.GetNode(Child(tree, root, "Frame.1"));
  EXPECT_TRUE(frame.hasColor);
  // An exact comparison, as for the casing below: the value has to arrive without rounding. The
  // casing's 0.74901960784313726 has no exact float form, so a detour through single precision
  // would fail there.
  EXPECT_EQ(frame.rgba[1], 0.50196081399917603);
  EXPECT_EQ(frame.layer, 1);
  EXPECT_EQ(DocumentName(tree, frame.document), "Frame@parts/frame.prt");
  EXPECT_EQ(Utf8(tree.GetReference(frame.reference)->identifier), "Frame");

  // Kept as an index because it is the parent for the next search: Casing.1 lies one level deeper
  // than Frame.1.
  const int pump = Child(tree, root, "Pump.1");
  const TORVEBOMAssemblyNode& casing = *tree.GetNode(Child(tree, pump, "Casing.1"));
  EXPECT_EQ(casing.rgba[3], 0.74901960784313726);
  // Nine numbers of a quarter turn about z, then the offset 500, 0, 250. The turn is not
  // symmetric, so swapping rows and columns would exchange -1 and 1 and fail here.
  EXPECT_EQ(tree.GetNode(pump)->transform,
            (TORVEBOMTransform{0, -1, 0, 1, 0, 0, 0, 0, 1, 500, 0, 250}));

  const TORVEBOMAssemblyNode& motor = *tree.GetNode(Child(tree, root, "Motor.1"));
  EXPECT_EQ(Utf8(motor.configName), "4kW-B3");
  // The document and the source document share the name "Motor", so a link resolved by name alone
  // could not satisfy both this line and the next.
  EXPECT_EQ(DocumentName(tree, motor.document), "Motor@parts/motor.prt");
  EXPECT_EQ(DocumentName(tree, motor.sourceDocument), "Motor@original/motor_source.prt");

  const TORVEBOMAssemblyNode& nameplate = *tree.GetNode(Child(tree, root, "Nameplate.1"));
  // The link text is kept although it leads to no document and no reference; both indices are then
  // kNone, and the import still succeeds.
  EXPECT_EQ(Utf8(nameplate.refLinkId), "Nameplate");
  EXPECT_EQ(nameplate.document, Tree::kNone);
  EXPECT_EQ(nameplate.reference, Tree::kNone);
}

TEST(AssemProcPool, CopiesReferencesWithTheirShapesAndDefinitionNodes) {
  Tree tree;
  ASSERT_EQ(ReadTree(kCompleteModel, false, tree).GetCode(), TORV_S_OK);
  const TORVEBOMAssemblyReference& casing = *tree.GetReference(2);
  ASSERT_TRUE(casing.hasLight);
  EXPECT_EQ(Utf8(casing.light.identifier), "CasingLight");
  EXPECT_EQ(Utf8(casing.light.shapeId), "Casing");
  // The type belongs to each shape separately: it is empty for the light shape and "prt" for the
  // detailed shape of the same reference.
  EXPECT_EQ(Utf8(casing.light.shapeType), "");
  EXPECT_EQ(DocumentName(tree, casing.light.shapeDocument), "Casing@parts/casing.prt");
  ASSERT_TRUE(casing.hasDetailed);
  EXPECT_EQ(Utf8(casing.detailed.shapeType), "prt");

  // A reference without shapes of its own is described by the node that defines it. The paths show
  // that such a node may lie below another one: Rotor.1 is inside Pump.1.
  const TORVEBOMAssemblyReference& pumpUnit = *tree.GetReference(1);
  EXPECT_FALSE(pumpUnit.hasLight || pumpUnit.hasDetailed);
  EXPECT_EQ(Utf8(tree.GetPath(pumpUnit.definitionNode)), "Pump Station/Pump.1");
  EXPECT_EQ(Utf8(tree.GetPath(tree.GetReference(3)->definitionNode)), "Pump Station/Pump.1/Rotor.1");

  const TORVEBOMAssemblyReference& motor = *tree.GetReference(6);
  EXPECT_EQ(DocumentName(tree, motor.sourceDocument), "Motor@original/motor_source.prt");
  // The two expected names differ in letter case, so a copy that normalised the case of shape
  // names would fail one of these lines.
  EXPECT_EQ(Utf8(motor.light.name), "LIGHT");
  EXPECT_EQ(Utf8(tree.GetReference(5)->detailed.name), "detailed");

  const TORVEBOMAssemblyDocument& casingDocument = *tree.GetDocument(4);
  // Sets are counted and indexed by kind: the one BIM set is number 0 of its own kind and does not
  // appear among the ordinary ones.
  ASSERT_EQ(casingDocument.propertySets.GetCount(TORVEBOMPropertySetKind::BIM), 1);
  EXPECT_EQ(casingDocument.propertySets.GetCount(TORVEBOMPropertySetKind::Ordinary), 0);
  const TORVEBOMAssemblyPropertySet& entity = *casingDocument.propertySets.GetSet(TORVEBOMPropertySetKind::BIM, 0);
  EXPECT_EQ(Utf8(entity.name), "EntityType");
  ASSERT_EQ(entity.params.size(), 2u);
  EXPECT_EQ(Utf8(entity.params[0].value), "Pump");
  EXPECT_EQ(entity.params[0].valueType, 1);
}

TEST(AssemProcPool, KeepsMissingComponentsWithTheOption) {
  Tree tree;
  ASSERT_EQ(ReadTree(kCompleteModel, true, tree).GetCode(), TORV_S_OK);
  // Valve.1 returns to its place before Nameplate.1 and is not appended at the end.
  EXPECT_EQ(ChildNames(tree, tree.GetRoot()),
            (std::vector<std::string>{"Frame.1", "Pump.1", "Motor.1", "Valve.1", "Nameplate.1"}));
  const TORVEBOMAssemblyNode& valve = *tree.GetNode(Child(tree, tree.GetRoot(), "Valve.1"));
  ASSERT_NE(tree.GetDocument(valve.document), nullptr);
  EXPECT_TRUE(tree.GetDocument(valve.document)->missing);
  // Unlike Motor.1, the valve has no separate source document, so both links lead to the same
  // index.
  EXPECT_EQ(valve.document, valve.sourceDocument);
  EXPECT_EQ(Utf8(tree.GetReference(valve.reference)->identifier), "Valve");
}

TEST(AssemProcPool, CarriesTheRootsThatReplacedAnEarlierRootAssembly) {
  Tree tree;
  ASSERT_EQ(ReadTree(TORVEBOM_TEST_DATA "/reader/second_root.xml", false, tree).GetCode(), TORV_S_OK);
  EXPECT_EQ(ChildNames(tree, tree.GetRoot()), std::vector<std::string>{"Plate.1"});
  // Stops here if the list is empty, since entry 0 is dereferenced next. An index past the end,
  // such as 1, gives null.
  ASSERT_EQ(tree.GetReplacedRootCount(), 1);
  EXPECT_EQ(tree.GetReplacedRoot(0)->line, 16);
  EXPECT_EQ(tree.GetReplacedRoot(0)->instances, 3);
  EXPECT_EQ(tree.GetReplacedRoot(1), nullptr);
  // The counter-check: a file with a single root assembly must report no replaced root.
  Tree single;
  ASSERT_EQ(ReadTree(kCompleteModel, false, single).GetCode(), TORV_S_OK);
  EXPECT_EQ(single.GetReplacedRootCount(), 0);
}

TEST(AssemProcPool, CopiesNumbersThatAreNotFinite) {
  Tree tree;
  ASSERT_EQ(ReadTree(TORVEBOM_TEST_DATA "/reader/number_overflow.xml", false, tree).GetCode(), TORV_S_OK);
  // A reference into the tree's own node, valid only while the tree lives and is not changed.
  const TORVEBOMTransform& t = tree.GetNode(tree.GetFirstChild(tree.GetRoot()))->transform;
  EXPECT_EQ(t[0], HUGE_VAL);
  EXPECT_EQ(t[1], -HUGE_VAL);
  // NaN is unequal even to itself, so it needs isnan, while the infinities above can be compared
  // directly. The finite 16.0 after it shows that its neighbours are not disturbed.
  EXPECT_TRUE(std::isnan(t[8]));
  EXPECT_EQ(t[10], 16.0);
}

TEST(AssemProcPool, RefusesWhatItCannotImport) {
  DocumentHolder unloaded(true);
  TORVRepType type = AssemblyType();
  TORVImportRepresentation* made = nullptr;
  // Making the representation succeeds although no model was loaded; only Import, which needs the
  // model, reports the failure.
  ASSERT_EQ(unloaded->GetKestrelImportRep(type, made).GetCode(), TORV_S_OK);
  // From here on rep owns the object, while made still holds the same address. That is why the
  // null check at the end means something: the refused factory calls must have reset made.
  std::unique_ptr<TORVImportRepresentation> rep(made);
  EXPECT_EQ(rep->Import(nullptr).GetCode(), TORV_E_INVALIDARG);
  Tree tree;
  MessageCapture messages;
  // The failure has to be reported exactly once and must leave the tree without a root.
  EXPECT_EQ(rep->Import(&tree).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(messages.Count(TORVMessageKind::Error, "holds no model"), 1);
  EXPECT_EQ(tree.GetRoot(), Tree::kNone);

  // The factory takes E-BOM documents and the "Assembly" type only.
  struct Plain : TORVDocument {};
  Plain plain;
  EXPECT_EQ(TORVRepresentation::LoadRepresentation("TORVEBOMAssemProcPool", "TORVCreateEBOMAssemProcPool", &plain, made,
                                                   type, false)
                .GetCode(),
            TORV_E_INVALIDARG);
  // The same document was accepted above with the assembly type, so the type alone causes this
  // refusal, and it has a code different from that for a wrong document.
  EXPECT_EQ(TORVRepresentation::LoadRepresentation("TORVEBOMAssemProcPool", "TORVCreateEBOMAssemProcPool",
                                                   &*unloaded, made, TORVRepType(TORVString(u"Header")), false)
                .GetCode(),
            TORV_E_UNSUPPORTED);
  EXPECT_EQ(made, nullptr);
}

TEST(AssemProcPool, AModelWithoutRootAssemblyStillGivesItsDocuments) {
  ScratchFolder scratch;
  std::ofstream(scratch / "parts_only.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM>\n"
         "<Document Name=\"Plate\" Identifier=\"Plate\" FilePath=\"parts/plate.prt\"/>\n"
         "<Reference Name=\"Plate\" Identifier=\"Plate\">\n</Reference>\n</E-BOM>\n";
  Tree tree;
  // Here a failure code does not mean an empty tree: the root is missing, but the document and the
  // reference have been copied already and stay readable.
  EXPECT_EQ(ReadTree(scratch / "parts_only.xml", false, tree).GetCode(), TORV_E_NOTREADY);
  EXPECT_EQ(tree.GetRoot(), Tree::kNone);
  ASSERT_EQ(tree.GetDocumentCount(), 1);
  EXPECT_EQ(DocumentName(tree, 0), "Plate@parts/plate.prt");
  ASSERT_EQ(tree.GetReferenceCount(), 1);
  EXPECT_EQ(Utf8(tree.GetReference(0)->name), "Plate");
}

// A chain of `depth` nested children, each a leaf's parent, in the writer's form.
void WriteChain(const std::string& path, int depth) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM>\n<Document Name=\"Chain\" Identifier=\"chain.asm\" "
         "FilePath=\"chain.asm\" Type=\"Assembly\">\n<Exposition Version=\"0.2\">\n<Structure>\n<Root Name=\"Chain\" "
         "Identifier=\"Chain\" Unit=\"MILLIMETER\">\n";
  // All start tags come first and all end tags after them, which nests the children: depth 3 gives
  // L0 holding L1 holding L2.
  for (int i = 0; i < depth; ++i) out << "<Child Name=\"L" << i << "\" Identifier=\"L" << i << "\">\n";
  for (int i = 0; i < depth; ++i) out << "</Child>\n";
  out << "</Root>\n</Structure>\n</Exposition>\n</Document>\n</E-BOM>\n";
}

TEST(AssemProcPool, ImportsADeepChainWithoutRecursion) {
  ScratchFolder scratch;
  // Deep enough that one call per level could exhaust the call stack.
  constexpr int kDepth = 100000;
  WriteChain(scratch / "chain.xml", kDepth);
  Tree tree;
  ASSERT_EQ(ReadTree(scratch / "chain.xml", false, tree).GetCode(), TORV_S_OK);
  // One more than the depth, for the root. Nodes are numbered from parent to child here, so index
  // and depth agree: node 1 is L0, and node 100000 is L99999.
  ASSERT_EQ(tree.GetNodeCount(), kDepth + 1);
  EXPECT_EQ(tree.GetDepth(kDepth), kDepth);
  EXPECT_EQ(Utf8(tree.GetNode(kDepth)->name), "L" + std::to_string(kDepth - 1));
}

// Loads a file and imports it once, keeping or releasing the model; `edit(assembly,
// false)` may change the loaded model first, `edit(assembly, true)` undo what the
// model could not free. Answers the import's result and the root assembly's
// children left in the model afterwards.
struct Imported {
  TORVResult result;
  // Stays -1 when no root assembly was found. Neither expectation of the caller, above 0 or
  // exactly 0, accepts that value, so a failed load cannot pass unnoticed.
  int childrenLeft = -1;
};

template <class Edit>
Imported LoadAndImport(const std::string& path, bool release, Tree& tree, Edit edit) {
  torvtest::MissingComponentsOption restore;
  DocumentHolder document(true);
  document.Open(path);
  document->DoLoadHeader();
  document->DoLoad();
  TORVEBOMObject* model = nullptr;
  document->GetEBOMObject(model);
  TORVEBOMDocumentObjectHandle root;
  if (model != nullptr) model->GetRootDocument(root);
  TORVEBOMChildObjectHandle assembly;
  if (root.IsValid()) root->GetRootAssembly(assembly);
  // The change has to come after loading and before the import, so that the import meets the
  // shared child or the cycle.
  if (assembly.IsValid()) edit(*assembly, false);
  TORVRepType type = AssemblyType();
  TORVImportRepresentation* made = nullptr;
  document->GetKestrelImportRep(type, made);
  std::unique_ptr<TORVImportRepresentation> rep(made);
  Imported imported;
  // Set on the tree before Import, which is the call that releases the model.
  tree.SetReleaseSource(release);
  imported.result = rep->Import(&tree);
  if (assembly.IsValid()) {
    // The handle was taken before the import and still reaches the root assembly afterwards, even
    // when its instances have been released.
    assembly->GetChildCount(imported.childrenLeft);
    edit(*assembly, true);
  }
  return imported;
}

// Releasing the model while importing gives the same tree and leaves the model
// without instances; by default the model stays whole. Shared children and a cycle
// are still met once.
TEST(AssemProcPool, ReleasingTheModelWhileImportingGivesTheSameTree) {
  ScratchFolder scratch;
  WriteChain(scratch / "chain.xml", 50);
  struct Case {
    const char* name;
    std::string path;
    bool share;
    bool loop;
  };
  const Case cases[] = {
      {"complete model", kCompleteModel, false, false},
      {"chain", scratch / "chain.xml", false, false},
      {"shared child", kCompleteModel, true, false},
      {"cycle", kCompleteModel, false, true},
      {"shared child and cycle", kCompleteModel, true, true},
  };
  for (const Case& c : cases) {
    // Shared by the two calls of edit for one import: the first finds inner, the second undoes the
    // change through it. It is declared outside the lambda because it must survive between them.
    TORVEBOMChildObjectHandle inner;
    auto edit = [&c, &inner](TORVEBOMChildObject& assembly, bool undo) {
      if (!c.share && !c.loop) return;
      if (undo) {
        int count = 0;
        // Adding put first at the end of inner's children, so removing the last one breaks the
        // cycle. When the import has released the children already, the count is 0 and nothing is
        // left to remove.
        inner->GetChildCount(count);
        if (c.loop && count > 0) inner->RemoveChildAt(count - 1);  // a cycle is never freed
        // Must be emptied for the next import: the search below runs only while inner is invalid,
        // so a leftover handle would skip it and leave first unset for the newly loaded model.
        inner = TORVEBOMChildObjectHandle();
        return;
      }
      // `first`: the first sub-assembly; `last`: the last child.
      TORVEBOMChildObjectHandle first;
      TORVEBOMChildObjectHandle last;
      int count = 0;
      assembly.GetChildCount(count);
      // Stops at the first child that has a child itself; first then holds that sub-assembly and
      // inner its first child.
      for (int i = 0; i < count && !inner.IsValid(); ++i) {
        assembly.GetChild(i, first);
        first->GetChild(0, inner);
      }
      // Uses the count taken before anything is added, so last is the model's own last child and
      // not the second link to first.
      assembly.GetChild(count - 1, last);
      // A fatal assertion returns from the lambda only; the import in LoadAndImport still goes on.
      ASSERT_TRUE(inner.IsValid());
      if (c.share) {
        assembly.AddChild(first);  // shared by one parent twice
        last->AddChild(first);     // and by a second parent
      }
      // Closes the ring: first holds inner, and inner now holds first.
      if (c.loop) inner->AddChild(first);
    };
    MessageCapture messages;
    Tree kept;
    // Each import loads the file anew, since the releasing one uses its model up. Both apply the
    // same edit, so the trees should agree.
    Imported keeping = LoadAndImport(c.path, false, kept, edit);
    Tree released;
    Imported releasing = LoadAndImport(c.path, true, released, edit);
    EXPECT_EQ(keeping.result.GetCode(), TORV_S_OK) << c.name;
    EXPECT_EQ(releasing.result.GetCode(), TORV_S_OK) << c.name;
    EXPECT_GT(keeping.childrenLeft, 0) << c.name;
    EXPECT_EQ(releasing.childrenLeft, 0) << c.name;
    // Guards the comparisons below: two trees with nothing but a root would agree as well.
    EXPECT_GT(released.GetNodeCount(), 1) << c.name;
    EXPECT_EQ(released.GetNodeCount(), kept.GetNodeCount()) << c.name;
    // The differences are joined into one text and compared with an empty one, so a failure prints
    // what differs.
    EXPECT_EQ(Utf8(TORVEBOMAssemblyComparison::Join(TORVEBOMAssemblyComparison::Compare(kept, released, 0.0))), "")
        << c.name;
    // Node indices are compared directly, so the releasing import has to number the nodes as the
    // keeping one does.
    for (int i = 0; i < kept.GetReferenceCount(); ++i)
      EXPECT_EQ(kept.GetReference(i)->definitionNode, released.GetReference(i)->definitionNode) << c.name << " " << i;
  }
}

// Every instance of every example and of the page's hostile names, read from its file,
// is found again by its own path.
TEST(AssemProcPool, EveryReadInstanceIsFoundByItsPath) {
  std::vector<std::string> files = {TORVEBOM_TEST_DATA "/html/hostile_names.xml", kCompleteModel};
  for (const auto& folder : std::filesystem::directory_iterator(TORVEBOM_TEST_DATA "/../../examples"))
    if (folder.is_directory())
      for (const auto& file : std::filesystem::directory_iterator(folder.path()))
        if (file.path().extension() == ".xml") files.push_back(file.path().string());
  // Two files are listed by hand, so at least three examples must have been found; otherwise the
  // loop could pass having checked almost nothing.
  ASSERT_GT(files.size(), 4u);
  for (const std::string& file : files) {
    // Keeping missing components adds nodes, and so paths, that the other read does not have.
    for (bool keep : {false, true}) {
      TORVEBOMAssemblyTree tree;
      ASSERT_EQ(ReadTree(file, keep, tree).GetCode(), TORV_S_OK) << file;
      // A path must lead back to the very index it came from. Two nodes with the same path would
      // fail for one of them, so this also checks that paths are unique within a tree.
      for (int node = 0; node < tree.GetNodeCount(); ++node)
        EXPECT_EQ(tree.FindNode(tree.GetPath(node)), node) << file << ": " << tree.GetPath(node).toUTF8();
    }
  }
}

}  // namespace
