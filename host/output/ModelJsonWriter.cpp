/*
 * Writes an assembly tree as one JSON object: its units, documents, references, nodes and, when
 * given, findings. Nodes are first renumbered so that those left out leave no gaps, and parent,
 * child and definition links go through that table; document and reference indexes stay as the
 * tree has them. Depths come from a separate walk, since nodes are written in index order. The
 * helpers write members and punctuation by hand into one stream, so the order of calls is the
 * order of the output.
 */
#include "host/output/ModelJsonWriter.h"

#include <vector>

#include "host/output/CheckReportJson.h"
#include "host/output/JsonStream.h"
#include "host/output/TreeText.h"
#include "road/TORVEBOMRoadUnits.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Runs once for each kind, as ordinary and BIM sets go to separate arrays; a kind without sets
// gives [].
void Sets(JsonStream& json, const TORVEBOMAssemblyPropertySets& sets, Kind kind) {
  json.Raw("[");
  for (int i = 0; i < sets.GetCount(kind); ++i) {
    const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, i);
    json.Raw(i == 0 ? "{" : ",{").Key("name").String(set.name).Raw(",").Key("params").Raw("[");
    bool first = true;
    for (const TORVEBOMAssemblyParam& param : set.params) {
      json.Raw(first ? "{" : ",{").Key("name").String(param.name).Raw(",").Key("value").String(param.value);
      json.Raw(",").Key("valueType").Integer(param.valueType).Raw("}");
      first = false;
    }
    json.Raw("]}");
  }
  json.Raw("]");
}

// The flag decides, not the content: an absent representation is null, while a present one with
// blank fields is still an object.
void Representation(JsonStream& json, bool present, const TORVEBOMAssemblyRepresentation& rep) {
  if (!present) {
    json.Raw("null");
    return;
  }
  json.Raw("{").Key("name").String(rep.name).Raw(",").Key("identifier").String(rep.identifier);
  json.Raw(",").Key("shapeId").String(rep.shapeId).Raw(",").Key("shapeType").String(rep.shapeType);
  json.Raw(",").Key("shapeDocument").Index(rep.shapeDocument).Raw("}");
}

void Document(JsonStream& json, int index, const TORVEBOMAssemblyDocument& document) {
  json.Raw("{").Key("index").Integer(index).Raw(",").Key("role");
  // The role name goes in raw between hand-written quotes, so it must hold nothing that JSON needs
  // escaped.
  json.Raw("\"").Raw(TORVEBOMDocumentRoleName(document.role)).Raw("\"");
  json.Raw(",").Key("name").String(document.name).Raw(",").Key("type").String(document.type);
  json.Raw(",").Key("filePath").String(document.filePath).Raw(",").Key("identifier").String(document.identifier);
  json.Raw(",").Key("sourceUuid").String(document.sourceUuid).Raw(",").Key("missing").Bool(document.missing);
  json.Raw(",").Key("propertySets");
  Sets(json, document.propertySets, Kind::Ordinary);
  json.Raw(",").Key("bimPropertySets");
  Sets(json, document.propertySets, Kind::BIM);
  json.Raw("}");
}

// Each node's index in the output, kNone for one left out.
using Numbers = std::vector<int>;

// The range check keeps a negative or too large node from reading outside the table; both get the
// same answer as a node left out.
int Number(const Numbers& numbers, int node) {
  return node >= 0 && static_cast<std::size_t>(node) < numbers.size() ? numbers[static_cast<std::size_t>(node)]
                                                                       : Tree::kNone;
}

void Reference(JsonStream& json, int index, const TORVEBOMAssemblyReference& reference, const Numbers& numbers) {
  json.Raw("{").Key("index").Integer(index).Raw(",").Key("name").String(reference.name);
  json.Raw(",").Key("identifier").String(reference.identifier).Raw(",").Key("pid").String(reference.pid);
  json.Raw(",").Key("light");
  Representation(json, reference.hasLight, reference.light);
  json.Raw(",").Key("detailed");
  Representation(json, reference.hasDetailed, reference.detailed);
  json.Raw(",").Key("definitionNode").Index(Number(numbers, reference.definitionNode));
  json.Raw(",").Key("sourceDocument").Index(reference.sourceDocument).Raw("}");
}

void Colour(JsonStream& json, const TORVEBOMAssemblyNode& node) {
  if (!node.hasColor) {
    json.Raw("null");
    return;
  }
  // An empty text is written as null, while the alpha number below is written either way.
  const std::string transparency = TORVEBOMRoadColour::TransparencyHex(node);
  json.Raw("{").Key("rgb").String(TORVEBOMRoadColour::Hex(node)).Raw(",").Key("transparency");
  if (transparency.empty())
    json.Raw("null");
  else
    json.String(transparency);
  json.Raw(",").Key("red").Number(node.rgba[0]).Raw(",").Key("green").Number(node.rgba[1]);
  json.Raw(",").Key("blue").Number(node.rgba[2]).Raw(",").Key("alpha").Number(node.rgba[3]).Raw("}");
}

void Node(JsonStream& json, const Tree& tree, int index, int depth, double factor, const Numbers& numbers) {
  const TORVEBOMAssemblyNode& node = *tree.GetNode(index);
  json.Raw("{").Key("index").Integer(Number(numbers, index));
  // A node whose parent was left out gets the same parent value as a node without one.
  json.Raw(",").Key("parent").Index(Number(numbers, tree.GetParent(index)));
  json.Raw(",").Key("depth").Integer(depth).Raw(",").Key("name").String(node.name);
  json.Raw(",").Key("identifier").String(node.identifier).Raw(",").Key("configName").String(node.configName);
  json.Raw(",").Key("refLinkId").String(node.refLinkId).Raw(",").Key("pid").String(node.pid);
  json.Raw(",").Key("pname").String(node.pname).Raw(",").Key("guid").String(node.guid);
  json.Raw(",").Key("visible").Bool(node.visible);
  json.Raw(",").Key("suppressed").Bool(node.suppressed).Raw(",").Key("color");
  Colour(json, node);
  json.Raw(",").Key("layer");
  // Only -1 means no layer; Index would not do here, as it turns other negative numbers into null
  // as well.
  if (node.layer != -1)
    json.Integer(node.layer);
  else
    json.Raw("null");
  json.Raw(",").Key("transform").Raw("{").Key("matrix");
  for (int i = 0; i < 9; ++i) json.Raw(i == 0 ? "[" : ",").Number(node.transform[static_cast<std::size_t>(i)]);
  json.Raw("],").Key("translation");
  // The translation alone is a length and takes the unit factor, while the nine matrix values are
  // written as stored: with a factor of 1000, a stored 1.5 becomes 1500.0.
  for (int i = 9; i < 12; ++i) json.Raw(i == 9 ? "[" : ",").Number(node.transform[static_cast<std::size_t>(i)] * factor);
  json.Raw("]}");
  json.Raw(",").Key("document").Index(node.document).Raw(",").Key("sourceDocument").Index(node.sourceDocument);
  json.Raw(",").Key("reference").Index(node.reference).Raw(",").Key("missing");
  if (const char* missing = TORVEBOMInstanceMissingText(node.missing))
    json.String(std::string(missing));
  else
    json.Raw("null");
  const TORVEBOMAssemblyPropertySets& sets = tree.GetNodePropertySets(index);
  json.Raw(",").Key("propertySets");
  Sets(json, sets, Kind::Ordinary);
  json.Raw(",").Key("bimPropertySets");
  Sets(json, sets, Kind::BIM);
  json.Raw(",").Key("children").Raw("[");
  bool first = true;
  for (int child = tree.GetFirstChild(index); child != Tree::kNone; child = tree.GetNextSibling(child)) {
    const int number = Number(numbers, child);
    if (number == Tree::kNone) continue;
    // The comma follows a flag and not the position, because the first child may be one left out.
    if (!first) json.Raw(",");
    json.Integer(number);
    first = false;
  }
  json.Raw("]}");
}

// Works in two passes: the nodes left out are marked, then the rest are counted in order. Of five
// nodes with 1 and 3 left out, nodes 0, 2 and 4 become 0, 1 and 2. Indexes outside the tree are
// ignored and repeated ones do no harm. Children of a node left out stay unless they are listed
// too.
Numbers Renumber(const Tree& tree, const std::vector<int>& leftOut) {
  Numbers numbers(static_cast<std::size_t>(tree.GetNodeCount()), 0);
  for (int node : leftOut)
    if (node >= 0 && node < tree.GetNodeCount()) numbers[static_cast<std::size_t>(node)] = Tree::kNone;
  int next = 0;
  for (int& number : numbers)
    if (number != Tree::kNone) number = next++;
  return numbers;
}
}  // namespace

void ModelJsonWriter::Write(const TORVEBOMAssemblyTree& tree, const std::string& file, TORVUnit unit,
                            std::ostream& out, const std::vector<TORVEBOMFinding>* findings,
                            const std::vector<int>& leftOut) {
  // Without a unit asked for, the tree's own is shown; "fileUnit" records the tree's unit in both
  // cases.
  const TORVUnit shown = unit != TORV_UNIT_NONE ? unit : tree.GetUnit();
  const double factor = TORVEBOMRoadUnits::Factor(tree.GetUnit(), shown);
  const Numbers numbers = Renumber(tree, leftOut);
  JsonStream json(out);
  json.Raw("{\n\"file\": ").String(file).Raw(",\n\"unit\": ").String(TORVEBOMRoadUnits::Name(shown));
  json.Raw(",\n\"fileUnit\": ").String(TORVEBOMRoadUnits::Name(tree.GetUnit())).Raw(",\n\"documents\": [");
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    json.Raw(i == 0 ? "\n" : ",\n");
    Document(json, i, *tree.GetDocument(i));
  }
  json.Raw("\n],\n\"references\": [");
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    json.Raw(i == 0 ? "\n" : ",\n");
    Reference(json, i, *tree.GetReference(i), numbers);
  }
  json.Raw("\n],\n\"root\": ").Index(tree.GetRoot()).Raw(",\n\"nodes\": [");
  // Nodes in index order, so that nodes[i] is the node numbered i; depths from one walk.
  std::vector<int> depths(static_cast<std::size_t>(tree.GetNodeCount()), 0);
  // The walk covers the nodes left out too, so a node keeps its depth in the whole tree even when
  // an ancestor is not written.
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();)
    if (walk.GetStep() == TORVEBOMWalkStep::Enter) depths[static_cast<std::size_t>(walk.GetNode())] = walk.GetDepth();
  bool first = true;
  for (int i = 0; i < tree.GetNodeCount(); ++i) {
    if (numbers[static_cast<std::size_t>(i)] == Tree::kNone) continue;
    json.Raw(first ? "\n" : ",\n");
    Node(json, tree, i, depths[static_cast<std::size_t>(i)], factor, numbers);
    first = false;
  }
  json.Raw("\n]");
  // A null pointer leaves the member out altogether, so a reader can tell that no findings were
  // passed.
  if (findings != nullptr) {
    json.Raw(",\n\"findings\": ");
    CheckReportJson::WriteFindings(*findings, json);
  }
  // The stream's destructor flushes what is still buffered when this method returns.
  json.Raw("\n}\n");
}

}  // namespace ebomhost
