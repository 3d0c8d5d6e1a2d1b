/*
 * Turns an assembly tree into text, one line per node. Print settles the unit, the conversion
 * factor and the start node, then lets a walker drive the loop and sends each finished line
 * through a block buffer to the stream. Line gives the same text for a single node, since both
 * rely on AppendLine. That helper appends to a string its caller owns, which lets Print put
 * indentation in front and a child count behind.
 */
#include "host/output/TreePrinter.h"

#include <string>

#include "host/output/BlockBuffer.h"
#include "host/output/SafeText.h"
#include "host/output/TreeText.h"
#include "road/TORVEBOMRoadUnits.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Depth 40 still gets its full 80 spaces and no label; depth 41 keeps 80 spaces and starts with
// "(level 41) ".
constexpr int kIndentedLevels = 40;

// The label goes before the first name only, so sets A and B give "  sets: A, B" and a kind
// without sets adds nothing.
void AppendSetNames(std::string& line, const char* label, const TORVEBOMAssemblyPropertySets& sets, Kind kind) {
  for (int i = 0; i < sets.GetCount(kind); ++i) {
    line += i == 0 ? label : ", ";
    AppendUtf8(line, sets.GetSet(kind, i)->name);
  }
}

void AppendDocument(std::string& line, const TORVEBOMAssemblyDocument& document) {
  line += " -> ";
  AppendUtf8(line, document.name);
  if (!document.filePath.isEmpty()) {
    line += " (";
    AppendUtf8(line, document.filePath);
    line += ')';
  }
  if (document.missing) line += " missing";
}

// A node marked missing adds the word only if AppendDocument has not already written it for the
// document.
void AppendMissing(std::string& line, const TORVEBOMAssemblyNode& values, const TORVEBOMAssemblyDocument& document) {
  if (values.missing == TORVEBOMInstanceMissing::FileNotFound)
    line += " missing (file not found)";
  else if (values.missing == TORVEBOMInstanceMissing::MarkedMissing && !document.missing)
    line += " missing";
}

// Appends the line of one node (without indentation and line end).
void AppendLine(std::string& line, const Tree& tree, int node, double factor) {
  // Remembered so that the escaping at the end covers this node's text and leaves what the caller
  // put before it alone.
  const std::size_t start = line.size();
  const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
  if (values.name.isEmpty())
    line += "(unnamed)";
  else
    AppendUtf8(line, values.name);
  if (!values.identifier.isEmpty()) {
    line += " [";
    AppendUtf8(line, values.identifier);
    line += ']';
  }
  const bool isRoot = node == tree.GetRoot();
  if (const TORVEBOMAssemblyDocument* document = tree.GetDocument(values.document)) {
    AppendDocument(line, *document);
    AppendMissing(line, values, *document);
  } else if (!values.refLinkId.isEmpty()) {
    line += " -> \"";
    AppendUtf8(line, values.refLinkId);
    line += values.reference == Tree::kNone ? "\" not registered" : "\" (a reference without document)";
  } else if (isRoot && tree.GetDocument(tree.GetRootDocument()) != nullptr) {
    AppendDocument(line, *tree.GetDocument(tree.GetRootDocument()));
  }
  const TORVEBOMTransform& t = values.transform;
  // The root shows a position only when its transform is not the identity; other nodes show theirs
  // even at 0, 0, 0.
  if (!isRoot || t != TORVEBOMIdentityTransform()) {
    line += "  at ";
    AppendNumber(line, t[9] * factor);
    line += ", ";
    AppendNumber(line, t[10] * factor);
    line += ", ";
    AppendNumber(line, t[11] * factor);
  }
  if (values.layer != -1) line += "  layer " + std::to_string(values.layer);
  if (values.hasColor) {
    line += "  colour " + TORVEBOMRoadColour::Hex(values);
    std::string transparency = TORVEBOMRoadColour::TransparencyHex(values);
    if (!transparency.empty()) line += " transparency " + transparency;
  }
  if (!values.configName.isEmpty()) {
    line += "  config ";
    AppendUtf8(line, values.configName);
  }
  if (!values.visible) line += "  [hidden]";
  if (values.suppressed) line += "  [suppressed]";
  const TORVEBOMAssemblyPropertySets& sets = tree.GetNodePropertySets(node);
  AppendSetNames(line, "  sets: ", sets, Kind::Ordinary);
  AppendSetNames(line, "  BIM sets: ", sets, Kind::BIM);
  EscapeTerminalTail(line, start);  // names from the file take one line however they are made
}
}  // namespace

// The node must exist, as AppendLine dereferences it unchecked, and the factor must convert from
// the tree's own unit.
std::string TreePrinter::Line(const TORVEBOMAssemblyTree& tree, int node, double factor) {
  std::string line;
  AppendLine(line, tree, node, factor);
  return line;
}

void TreePrinter::Print(const TORVEBOMAssemblyTree& tree, const ShowSettings& settings, std::ostream& out) {
  const TORVUnit unit = settings.unit != TORV_UNIT_NONE ? settings.unit : tree.GetUnit();
  const double factor = TORVEBOMRoadUnits::Factor(tree.GetUnit(), unit);
  const int start = settings.start >= 0 ? settings.start : tree.GetRoot();
  // Tested before the heading is written, so an unknown start node yields no output at all.
  if (tree.GetNode(start) == nullptr) return;
  out << "lengths in " << TORVEBOMRoadUnits::Name(unit) << "\n";
  // Lines gather in the block buffer.
  BlockBuffer buffer(out);
  std::string text;
  for (TORVEBOMAssemblyWalker walk(tree, start); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    text.clear();
    const int depth = walk.GetDepth();
    const int node = walk.GetNode();
    text.append(static_cast<std::size_t>(depth < kIndentedLevels ? depth : kIndentedLevels) * 2, ' ');
    if (depth > kIndentedLevels) text += "(level " + std::to_string(depth) + ") ";
    AppendLine(text, tree, node, factor);
    // With maxDepth 2 a node at depth 2 is still printed but its children are skipped; a negative
    // maxDepth turns the limit off.
    if (settings.maxDepth >= 0 && depth >= settings.maxDepth) {
      walk.SkipChildren();
      int below = tree.GetChildCount(node);
      if (below > 0) text += "  (+" + std::to_string(below) + (below == 1 ? " child)" : " children)");
    }
    // Added after AppendLine, whose escaping would otherwise turn this line end into a visible \n.
    text += '\n';
    buffer.Put(text);
    buffer.Spill();
  }
}

}  // namespace ebomhost
