#include "host/DotWriter.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;

int RootDocument(const Tree& tree) {
  for (int i = 0; i < tree.GetDocumentCount(); ++i)
    if (tree.GetDocument(i)->role == TORVEBOMDocumentRole::Root) return i;
  return Tree::kNone;
}

// The box a node is drawn in: its document's, or one of its own.
struct Box {
  bool isDocument;
  int index;
  std::string Name() const { return (isDocument ? "d" : "n") + std::to_string(index); }
};

Box BoxOf(const Tree& tree, int node, int rootDocument) {
  int document = tree.GetNode(node)->document;
  if (document == Tree::kNone && node == tree.GetRoot()) document = rootDocument;
  if (tree.GetDocument(document) != nullptr) return {true, document};
  return {false, node};
}
}  // namespace

std::string DotWriter::Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void DotWriter::Write(const TORVEBOMAssemblyTree& tree, std::ostream& out) {
  const int rootDocument = RootDocument(tree);
  const int root = tree.GetRoot();
  std::string title = root != Tree::kNone ? Utf8(tree.GetNode(root)->name) : std::string("E-BOM");
  out << "digraph " << Quoted(title) << " {\n  rankdir=LR;\n  node [shape=box];\n";

  std::vector<bool> drawn(static_cast<std::size_t>(tree.GetDocumentCount()), false);
  std::set<std::tuple<std::string, std::string, std::string>> edges;
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    const int node = walk.GetNode();
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    const Box box = BoxOf(tree, node, rootDocument);
    if (box.isDocument && !drawn[static_cast<std::size_t>(box.index)]) {
      drawn[static_cast<std::size_t>(box.index)] = true;
      const TORVEBOMAssemblyDocument& document = *tree.GetDocument(box.index);
      std::string label = Utf8(document.name);
      if (!document.filePath.isEmpty()) label += "\n" + Utf8(document.filePath);
      if (document.missing) label += "\n(missing)";
      out << "  " << box.Name() << " [label=" << Quoted(label)
          << (document.missing ? ", style=dashed, color=red" : "") << "];\n";
    } else if (!box.isDocument) {
      std::string label = values.name.isEmpty() ? std::string("(unnamed)") : Utf8(values.name);
      if (!values.refLinkId.isEmpty()) label += "\n-> " + Utf8(values.refLinkId) + " (not resolved)";
      out << "  " << box.Name() << " [label=" << Quoted(label) << ", style=dotted];\n";
    }
    if (node == root) continue;
    const std::string from = BoxOf(tree, tree.GetParent(node), rootDocument).Name();
    std::string label = Utf8(values.identifier.isEmpty() ? values.name : values.identifier);
    if (!edges.emplace(from, box.Name(), label).second) continue;
    std::string style;
    if (!values.visible) style += ", style=dashed";
    if (values.suppressed) style += ", color=grey, fontcolor=grey";
    out << "  " << from << " -> " << box.Name() << " [label=" << Quoted(label) << style << "];\n";
  }
  out << "}\n";
}

}  // namespace ebomhost
