/*
 * Writes an assembly tree as indented text, one line per node. Print settles the unit, the length
 * factor and the start node once, then lets the walker drive the loop. Each node entered becomes
 * one call of Line, which joins name, document, position, look, state and property set names.
 * Nothing is kept between calls, so the depth limit and the indent are worked out afresh for each
 * node.
 */
#include "host/TreePrinter.h"

#include <string>

#include "host/TreeText.h"
#include "host/Units.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Caps the indent at 80 blanks, so a very deep tree does not grow its lines without bound; deeper
// nodes show their level as a number instead.
constexpr int kIndentedLevels = 40;

// Null when no document has the Root role, so callers test the result before using it; the first
// match wins.
const TORVEBOMAssemblyDocument* RootDocument(const Tree& tree) {
  for (int i = 0; i < tree.GetDocumentCount(); ++i)
    if (tree.GetDocument(i)->role == TORVEBOMDocumentRole::Root) return tree.GetDocument(i);
  return nullptr;
}

std::string SetNames(const TORVEBOMAssemblyPropertySets& sets, Kind kind) {
  std::string names;
  for (int i = 0; i < sets.GetCount(kind); ++i) {
    if (!names.empty()) names += ", ";
    names += Utf8(sets.GetSet(kind, i)->name);
  }
  return names;
}

std::string Document(const TORVEBOMAssemblyDocument& document) {
  std::string text = " -> " + Utf8(document.name);
  if (!document.filePath.isEmpty()) text += " (" + Utf8(document.filePath) + ")";
  if (document.missing) text += " missing";
  return text;
}
}  // namespace

// `node` must exist in `tree`, since it is dereferenced unchecked; Print makes sure of that for
// its start node. `factor` scales the position only.
std::string TreePrinter::Line(const TORVEBOMAssemblyTree& tree, int node, double factor) {
  const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
  std::string line = values.name.isEmpty() ? std::string("(unnamed)") : Utf8(values.name);
  if (!values.identifier.isEmpty()) line += " [" + Utf8(values.identifier) + "]";
  const bool isRoot = node == tree.GetRoot();
  // The order decides what is shown: the node's own document, else its unresolved link text, else,
  // for the root alone, the document with the Root role. A link "A1" without a reference gives `->
  // "A1" not registered`.
  if (const TORVEBOMAssemblyDocument* document = tree.GetDocument(values.document)) {
    line += Document(*document);
  } else if (!values.refLinkId.isEmpty()) {
    line += " -> \"" + Utf8(values.refLinkId) + "\"" +
            (values.reference == Tree::kNone ? " not registered" : " (a reference without document)");
  } else if (isRoot && RootDocument(tree) != nullptr) {
    line += Document(*RootDocument(tree));
  }
  // Elements 9 to 11 hold the translation. A node below the root shows it even at 0, 0, 0, the
  // root only when its transform is not the identity. With a factor of 0.001, 2500 is printed as
  // 2.5.
  const TORVEBOMTransform& t = values.transform;
  if (!isRoot || t != TORVEBOMIdentityTransform())
    line += "  at " + Number(t[9] * factor) + ", " + Number(t[10] * factor) + ", " + Number(t[11] * factor);
  if (values.layer != -1) line += "  layer " + std::to_string(values.layer);
  if (values.hasColor) {
    line += "  colour " + ColourHex(values);
    std::string transparency = TransparencyHex(values);
    if (!transparency.empty()) line += " transparency " + transparency;
  }
  if (!values.configName.isEmpty()) line += "  config " + Utf8(values.configName);
  if (!values.visible) line += "  [hidden]";
  if (values.suppressed) line += "  [suppressed]";
  const TORVEBOMAssemblyPropertySets& sets = tree.GetNodePropertySets(node);
  std::string ordinary = SetNames(sets, Kind::Ordinary);
  std::string bim = SetNames(sets, Kind::BIM);
  if (!ordinary.empty()) line += "  sets: " + ordinary;
  if (!bim.empty()) line += "  BIM sets: " + bim;
  return line;
}

void TreePrinter::Print(const TORVEBOMAssemblyTree& tree, const ShowSettings& settings, std::ostream& out) {
  const TORVUnit unit = settings.unit != TORV_UNIT_NONE ? settings.unit : tree.GetUnit();
  const double factor = UnitFactor(tree.GetUnit(), unit);
  const int start = settings.start >= 0 ? settings.start : tree.GetRoot();
  // An unknown start node ends the call before the unit line, so the output stays empty.
  if (tree.GetNode(start) == nullptr) return;
  out << "lengths in " << UnitName(unit) << "\n";
  std::string indent;
  for (TORVEBOMAssemblyWalker walk(tree, start); walk.Next();) {
    // The walker also reports steps other than Enter; printing on those would repeat nodes.
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    const int depth = walk.GetDepth();
    const int node = walk.GetNode();
    indent.assign(static_cast<std::size_t>(depth < kIndentedLevels ? depth : kIndentedLevels) * 2, ' ');
    out << indent;
    if (depth > kIndentedLevels) out << "(level " << depth << ") ";
    out << Line(tree, node, factor);
    // A negative maxDepth means no limit. At the limit the node is still printed, its subtree is
    // skipped, and the suffix counts direct children only, as in "(+3 children)".
    if (settings.maxDepth >= 0 && depth >= settings.maxDepth) {
      walk.SkipChildren();
      int below = tree.GetChildCount(node);
      if (below > 0) out << "  (+" << below << (below == 1 ? " child)" : " children)");
    }
    out << '\n';
  }
}

}  // namespace ebomhost
