/*
 * Supplies a ready-made tree and small text helpers for the assembly tests. Text goes in as UTF-8
 * through T and comes back through Utf8 or Lines, so expectations can be plain std::string values.
 * MakeSample builds in dependency order: documents first, then the references that hold document
 * indexes, then the nodes that hold both. The node indexes travel with the tree in Sample, so
 * tests can address nodes without searching.
 */
#pragma once
#include <string>
#include <vector>

#include "tests/support/TORVEBOMAssemblyComparison.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

// A small drive assembly that the assembly tests share:
//   Drive (root)
//     Gearbox.1  -> document Gearbox, reference Gearbox (its definition node)
//       Plate.1  -> document Plate, reference Plate, coloured, layer 3, a property set
//     Plate.2    -> document Plate, reference Plate
namespace assembly_test {

inline TORVString T(const char* utf8) { return TORVString(utf8, "UTF-8"); }

inline std::string Utf8(const TORVString& text) { return text.toUTF8(); }

inline std::vector<std::string> Lines(const TORVEBOMDifferenceList& list) {
  std::vector<std::string> lines;
  for (const TORVString& line : list) lines.push_back(line.toUTF8());
  return lines;
}

// The indexes stay -1 until MakeSample stores what AddNode returned. They also fit a copy of the
// tree, which CopiesAreDeep relies on.
struct Sample {
  TORVEBOMAssemblyTree tree;
  int drive = -1, gearbox = -1, plate1 = -1, plate2 = -1;
};

// The name doubles as the identifier. Pass -1 for document or reference when the node has none.
inline TORVEBOMAssemblyNode Node(const char* name, int document, int reference) {
  TORVEBOMAssemblyNode node;
  node.name = T(name);
  node.identifier = T(name);
  node.document = document;
  node.reference = reference;
  return node;
}

inline Sample MakeSample() {
  Sample s;
  TORVEBOMAssemblyDocument root;
  root.name = T("Drive");
  root.identifier = T("drive.asm");
  root.filePath = T("drive.asm");
  root.type = T("Assembly");
  root.role = TORVEBOMDocumentRole::Root;
  // The root document takes index 0, so the gearbox gets 1 and the plate 2. Tests that read
  // GetDocument(2) depend on this order.
  s.tree.AddDocument(root);

  TORVEBOMAssemblyDocument gearbox;
  gearbox.name = T("Gearbox");
  gearbox.identifier = T("Gearbox");
  gearbox.filePath = T("assemblies/gearbox.asm");
  gearbox.type = T("asm");
  int gearboxDoc = s.tree.AddDocument(gearbox);

  TORVEBOMAssemblyDocument plate;
  plate.name = T("Plate");
  plate.identifier = T("Plate");
  plate.filePath = T("parts/plate.prt");
  plate.type = T("prt");
  plate.sourceUuid = T("plate.prt");
  int set = plate.propertySets.AddSet(TORVEBOMPropertySetKind::Ordinary, T("Catalogue"));
  TORVEBOMAssemblyParam material;
  material.name = T("Material");
  material.value = T("S235");
  material.valueType = 1;
  plate.propertySets.AddParam(TORVEBOMPropertySetKind::Ordinary, set, material);
  int plateDoc = s.tree.AddDocument(plate);

  TORVEBOMAssemblyReference gearboxRef;
  gearboxRef.name = T("Gearbox");
  gearboxRef.identifier = T("Gearbox");
  gearboxRef.sourceDocument = gearboxDoc;
  int gearboxRefIndex = s.tree.AddReference(gearboxRef);

  TORVEBOMAssemblyReference plateRef;
  plateRef.name = T("Plate");
  plateRef.identifier = T("Plate");
  plateRef.hasLight = true;
  plateRef.light.name = T("LIGHT");
  plateRef.light.identifier = T("Plate");
  plateRef.light.shapeId = T("parts/plate.tess");
  plateRef.light.shapeType = T("tess");
  plateRef.light.shapeDocument = plateDoc;
  plateRef.hasDetailed = true;
  plateRef.detailed.name = T("DETAILED");
  plateRef.detailed.identifier = T("Plate");
  plateRef.detailed.shapeId = T("parts/plate.prt");
  plateRef.detailed.shapeType = T("prt");
  plateRef.detailed.shapeDocument = plateDoc;
  plateRef.sourceDocument = plateDoc;
  int plateRefIndex = s.tree.AddReference(plateRef);

  TORVEBOMAssemblyNode drive = Node("Drive", -1, -1);
  s.drive = s.tree.AddNode(TORVEBOMAssemblyTree::kNone, drive);
  s.gearbox = s.tree.AddNode(s.drive, Node("Gearbox.1", gearboxDoc, gearboxRefIndex));
  TORVEBOMAssemblyNode plate1 = Node("Plate.1", plateDoc, plateRefIndex);
  plate1.refLinkId = T("Plate");
  // Differs from the identity that a new node starts with, so a transform that was lost or reset
  // would show.
  plate1.transform = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30};
  plate1.hasColor = true;
  // Green is 128/255, about 0.502, and the last value is 127/255, about 0.498. They are close but
  // unequal, so swapping them changes the result.
  plate1.rgba = {1.0, 128.0 / 255.0, 0.0, 1.0 - 128.0 / 255.0};
  plate1.layer = 3;
  s.plate1 = s.tree.AddNode(s.gearbox, plate1);
  // Node property sets are reached through the tree by node index, so the node has to be added
  // before they can be filled.
  TORVEBOMAssemblyPropertySets* sets = s.tree.EditNodePropertySets(s.plate1);
  int finish = sets->AddSet(TORVEBOMPropertySetKind::BIM, T("EntityType"));
  TORVEBOMAssemblyParam mainType;
  mainType.name = T("MainType");
  mainType.value = T("Plate");
  mainType.valueType = 1;
  sets->AddParam(TORVEBOMPropertySetKind::BIM, finish, mainType);
  s.plate2 = s.tree.AddNode(s.drive, Node("Plate.2", plateDoc, plateRefIndex));
  // The gearbox node did not exist when its reference was added, so the link back to it is filled
  // in last, on the stored reference.
  s.tree.GetReference(gearboxRefIndex)->definitionNode = s.gearbox;
  return s;
}

}  // namespace assembly_test
