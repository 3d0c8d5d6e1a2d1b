/*
 * Streams a resolved assembly tree as one JSON object, with documents, references and nodes as
 * three flat arrays. Small helpers each turn one record into a JSON value, and Write dumps that
 * value and lets it go before the next, so the whole model never stands in memory a second time as
 * JSON. Records point at one another by array index, with null for no link. The brackets and
 * commas between records are written by hand, while every value goes through Dump or the findings
 * writer.
 */
#include "host/ModelJsonWriter.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "host/CheckReportJson.h"
#include "host/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Json = nlohmann::ordered_json;
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Tests for >= 0 because 0 is a valid index: 0 stays 0, while -1 becomes null.
Json Index(int index) { return index >= 0 ? Json(index) : Json(nullptr); }

// Without a default case, a compiler that warns about switches can point out a role added later;
// until it is named here, such a role reads as "definition".
const char* RoleName(TORVEBOMDocumentRole role) {
  switch (role) {
    case TORVEBOMDocumentRole::Root:
      return "root";
    case TORVEBOMDocumentRole::Reference:
      return "reference";
    case TORVEBOMDocumentRole::Definition:
      break;
  }
  return "definition";
}

// Gives the sets of one kind in the tree's order. Sets and parameters are array entries, not
// object keys, so two with the same name both survive.
Json Sets(const TORVEBOMAssemblyPropertySets& sets, Kind kind) {
  // An explicit array, since a default Json value is null: a record without sets must give [].
  Json list = Json::array();
  for (int i = 0; i < sets.GetCount(kind); ++i) {
    const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, i);
    Json params = Json::array();
    for (const TORVEBOMAssemblyParam& param : set.params)
      params.push_back({{"name", Utf8(param.name)}, {"value", Utf8(param.value)}, {"valueType", param.valueType}});
    list.push_back({{"name", Utf8(set.name)}, {"params", std::move(params)}});
  }
  return list;
}

// Null means that the reference has no such representation; one that is present but blank still
// gives an object with empty strings.
Json Representation(bool present, const TORVEBOMAssemblyRepresentation& rep) {
  if (!present) return nullptr;
  return {{"name", Utf8(rep.name)},
          {"identifier", Utf8(rep.identifier)},
          {"shapeId", Utf8(rep.shapeId)},
          {"shapeType", Utf8(rep.shapeType)},
          {"shapeDocument", Index(rep.shapeDocument)}};
}

Json Document(int index, const TORVEBOMAssemblyDocument& document) {
  return {{"index", index},
          {"role", RoleName(document.role)},
          {"name", Utf8(document.name)},
          {"type", Utf8(document.type)},
          {"filePath", Utf8(document.filePath)},
          {"identifier", Utf8(document.identifier)},
          {"sourceUuid", Utf8(document.sourceUuid)},
          {"missing", document.missing},
          {"propertySets", Sets(document.propertySets, Kind::Ordinary)},
          {"bimPropertySets", Sets(document.propertySets, Kind::BIM)}};
}

Json Reference(int index, const TORVEBOMAssemblyReference& reference) {
  return {{"index", index},
          {"name", Utf8(reference.name)},
          {"identifier", Utf8(reference.identifier)},
          {"light", Representation(reference.hasLight, reference.light)},
          {"detailed", Representation(reference.hasDetailed, reference.detailed)},
          {"definitionNode", Index(reference.definitionNode)},
          {"sourceDocument", Index(reference.sourceDocument)}};
}

// A node without a colour of its own gives null, not a default colour. Transparency is null on its
// own when TransparencyHex returns no text, so a reader must test the two separately.
Json Colour(const TORVEBOMAssemblyNode& node) {
  if (!node.hasColor) return nullptr;
  std::string transparency = TransparencyHex(node);
  return {{"rgb", ColourHex(node)},
          {"transparency", transparency.empty() ? Json(nullptr) : Json(transparency)},
          {"red", node.rgba[0]},
          {"green", node.rgba[1]},
          {"blue", node.rgba[2]},
          {"alpha", node.rgba[3]}};
}

// Builds one node's record without descending into its children. The depth comes from the caller,
// because the tree is asked here only for direct links such as parent and sibling.
Json Node(const Tree& tree, int index, int depth, double factor) {
  const TORVEBOMAssemblyNode& node = *tree.GetNode(index);
  Json matrix = Json::array();
  // Entries 0 to 8 are the rotation part and have no length unit, so they are written unscaled.
  for (int i = 0; i < 9; ++i) matrix.push_back(node.transform[static_cast<std::size_t>(i)]);
  Json translation = Json::array();
  // Entries 9 to 11 are lengths and take the unit factor: with a factor of 0.001, a translation of
  // 250 is written as 0.25.
  for (int i = 9; i < 12; ++i) translation.push_back(node.transform[static_cast<std::size_t>(i)] * factor);
  Json children = Json::array();
  // Follows the sibling chain and stores indexes only; each child's own record stands elsewhere in
  // the flat list, so deep trees cost no stack.
  for (int child = tree.GetFirstChild(index); child != Tree::kNone; child = tree.GetNextSibling(child))
    children.push_back(child);
  const TORVEBOMAssemblyPropertySets& sets = tree.GetNodePropertySets(index);
  return {{"index", index},
          {"parent", Index(tree.GetParent(index))},
          {"depth", depth},
          {"name", Utf8(node.name)},
          {"identifier", Utf8(node.identifier)},
          {"configName", Utf8(node.configName)},
          {"refLinkId", Utf8(node.refLinkId)},
          {"visible", node.visible},
          {"suppressed", node.suppressed},
          {"color", Colour(node)},
          {"layer", node.layer != -1 ? Json(node.layer) : Json(nullptr)},
          {"transform", {{"matrix", std::move(matrix)}, {"translation", std::move(translation)}}},
          {"document", Index(node.document)},
          {"sourceDocument", Index(node.sourceDocument)},
          {"reference", Index(node.reference)},
          {"propertySets", Sets(sets, Kind::Ordinary)},
          {"bimPropertySets", Sets(sets, Kind::BIM)},
          {"children", std::move(children)}};
}

// An indent of -1 keeps each record on one line. The replace handler puts U+FFFD in place of
// invalid UTF-8, where the default handler would throw in the middle of the output; that matters
// for the file name, which is passed in unconverted.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

void ModelJsonWriter::Write(const TORVEBOMAssemblyTree& tree, const std::string& file, TORVUnit unit,
                            std::ostream& out, const std::vector<TORVEBOMFinding>* findings) {
  // With TORV_UNIT_NONE both arguments of UnitFactor are the tree's own unit. The file's unit is
  // written as well, so a reader can tell whether lengths were converted.
  const TORVUnit shown = unit != TORV_UNIT_NONE ? unit : tree.GetUnit();
  const double factor = UnitFactor(tree.GetUnit(), shown);
  out << "{\n\"file\": " << Dump(file) << ",\n\"unit\": " << Dump(UnitName(shown))
      << ",\n\"fileUnit\": " << Dump(UnitName(tree.GetUnit())) << ",\n\"documents\": [";
  // The separator goes before each record, a bare newline for the first, so no trailing comma can
  // arise and an empty list is still valid JSON.
  for (int i = 0; i < tree.GetDocumentCount(); ++i)
    out << (i == 0 ? "\n" : ",\n") << Dump(Document(i, *tree.GetDocument(i)));
  out << "\n],\n\"references\": [";
  for (int i = 0; i < tree.GetReferenceCount(); ++i)
    out << (i == 0 ? "\n" : ",\n") << Dump(Reference(i, *tree.GetReference(i)));
  out << "\n],\n\"root\": " << Dump(Index(tree.GetRoot())) << ",\n\"nodes\": [";
  // Nodes in index order, so that nodes[i] is node i; depths from one walk.
  std::vector<int> depths(static_cast<std::size_t>(tree.GetNodeCount()), 0);
  // Only the Enter step records a depth; the walker's other steps are passed over. One walk fills
  // the table for all nodes, which saves climbing the parents again for each record, and a node
  // the walk does not enter keeps depth 0.
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();)
    if (walk.GetStep() == TORVEBOMWalkStep::Enter) depths[static_cast<std::size_t>(walk.GetNode())] = walk.GetDepth();
  for (int i = 0; i < tree.GetNodeCount(); ++i)
    out << (i == 0 ? "\n" : ",\n") << Dump(Node(tree, i, depths[static_cast<std::size_t>(i)], factor));
  out << "\n]";
  // A null pointer leaves the key out, while an empty list still writes it, so a reader can tell
  // "not checked" from "checked, nothing found".
  if (findings != nullptr) {
    out << ",\n\"findings\": ";
    CheckReportJson::WriteFindings(*findings, out);
  }
  out << "\n}\n";
}

}  // namespace ebomhost
