#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomTable.h"
#include "bom/TORVEBOMBomValue.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

// A press built in code for the engine tests: three levels with repeated
// sub-assemblies and one instance for each inclusion rule.
//   Press
//     Frame.1        Frame      Material.Mass_kg 120 (document)
//     Ram.1          Ram
//       Cylinder.1   Cylinder
//         Piston.1   Piston     Material.Mass_kg 2.5 (document)
//         Seal.1     Seal       Material.Mass_kg "n/a" (document)
//         Seal.2     Seal
//       Cylinder.2   Cylinder   (same children)
//     Ram.2          Ram
//       Cylinder.1   Cylinder   (same children)
//     Bolt.1         Bolt       no mass
//     Guard.1        Guard      hidden
//     Sensor.1       Sensor     suppressed
//     Encoder.1      Encoder    document marked missing
//     Tag.1          RefLink names nothing
namespace bomtest {

inline TORVString T(const std::string& utf8) { return TORVString(utf8.data(), utf8.size(), "UTF-8"); }

struct Press {
  TORVEBOMAssemblyTree tree;
  int root = -1, frame = -1, ram1 = -1, ram2 = -1, bolt = -1, guard = -1, sensor = -1, encoder = -1, tag = -1;
  std::vector<int> cylinders;

  int Document(const char* name, const char* file, const char* mass = nullptr, int valueType = 3, bool missing = false) {
    TORVEBOMAssemblyDocument document;
    document.name = T(name);
    document.identifier = T(std::string("ID-") + name);
    document.filePath = T(file);
    document.missing = missing;
    if (mass != nullptr) {
      int set = document.propertySets.AddSet(TORVEBOMPropertySetKind::Ordinary, T("Material"));
      TORVEBOMAssemblyParam param;
      param.name = T("Mass_kg");
      param.value = T(mass);
      param.valueType = valueType;
      document.propertySets.AddParam(TORVEBOMPropertySetKind::Ordinary, set, param);
    }
    return tree.AddDocument(document);
  }

  int Node(int parent, const char* name, int document) {
    TORVEBOMAssemblyNode node;
    node.name = T(name);
    node.identifier = T(name);
    node.document = document;
    return tree.AddNode(parent, node);
  }
};

inline Press MakePress() {
  Press p;
  int press = p.Document("Press", "press.asm");
  int frame = p.Document("Frame", "parts/frame.prt", "120");
  int ram = p.Document("Ram", "assemblies/ram.asm");
  int cylinder = p.Document("Cylinder", "assemblies/cylinder.asm");
  int piston = p.Document("Piston", "parts/piston.prt", "2.5");
  int seal = p.Document("Seal", "parts/seal.prt", "n/a");
  int bolt = p.Document("Bolt", "parts/bolt.prt");
  int guard = p.Document("Guard", "parts/guard.prt");
  int sensor = p.Document("Sensor", "parts/sensor.prt");
  int encoder = p.Document("Encoder", "parts/encoder.prt", nullptr, 3, true);
  p.root = p.Node(-1, "Press", press);
  p.frame = p.Node(p.root, "Frame.1", frame);
  p.ram1 = p.Node(p.root, "Ram.1", ram);
  auto cylinderWithParts = [&](int parent, const char* name) {
    int c = p.Node(parent, name, cylinder);
    p.cylinders.push_back(c);
    p.Node(c, "Piston.1", piston);
    p.Node(c, "Seal.1", seal);
    p.Node(c, "Seal.2", seal);
  };
  cylinderWithParts(p.ram1, "Cylinder.1");
  cylinderWithParts(p.ram1, "Cylinder.2");
  p.ram2 = p.Node(p.root, "Ram.2", ram);
  cylinderWithParts(p.ram2, "Cylinder.1");
  p.bolt = p.Node(p.root, "Bolt.1", bolt);
  p.guard = p.Node(p.root, "Guard.1", guard);
  p.tree.GetNode(p.guard)->visible = false;
  p.sensor = p.Node(p.root, "Sensor.1", sensor);
  p.tree.GetNode(p.sensor)->suppressed = true;
  p.encoder = p.Node(p.root, "Encoder.1", encoder);
  p.tag = p.Node(p.root, "Tag.1", -1);
  p.tree.GetNode(p.tag)->refLinkId = T("NoSuchReference");
  return p;
}

// The table as text rows, cells joined by '|', for comparing with an expected table.
inline std::vector<std::string> Rows(const TORVEBOMBomTable& table) {
  std::vector<std::string> rows;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    std::string row;
    for (int c = 0; c < table.GetColumnCount(); ++c) row += (c == 0 ? "" : "|") + TORVEBOMBomValueText(table.GetCell(r, c));
    rows.push_back(row);
  }
  return rows;
}

inline TORVEBOMBomTable Build(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRequest& request) {
  TORVEBOMBomTable table;
  std::string error;
  EXPECT_TRUE(table.Build(tree, request, error)) << error;
  return table;
}

}  // namespace bomtest
