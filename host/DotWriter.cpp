#include "host/DotWriter.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "host/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;

// The first document with the root role wins; kNone leaves a root node without a document to a box
// of its own.
int RootDocument(const Tree& tree) {
  for (int i = 0; i < tree.GetDocumentCount(); ++i)
    if (tree.GetDocument(i)->role == TORVEBOMDocumentRole::Root) return i;
  return Tree::kNone;
}

// The box a node is drawn in: its document's, or one of its own.
struct Box {
  bool isDocument;
  int index;
  // The letter keeps the two index ranges apart: document 5 is "d5", node 5 is "n5".
  void AppendName(std::string& out) const {
    out += isDocument ? 'd' : 'n';
    out += std::to_string(index);
  }
  bool operator==(const Box& other) const { return isDocument == other.isDocument && index == other.index; }
};

// Nodes that share a document share its box: two instances of document 3 are both "d3", while node
// 7 without a document is "n7". A root node that names no document borrows the root document.
Box BoxOf(const Tree& tree, int node, int rootDocument) {
  int document = tree.GetNode(node)->document;
  if (document == Tree::kNone && node == tree.GetRoot()) document = rootDocument;
  if (tree.GetDocument(document) != nullptr) return {true, document};
  return {false, node};
}

// Answers a reference into the tree's node, so comparing and hashing labels copies no text.
const TORVString& EdgeLabel(const TORVEBOMAssemblyNode& values) {
  return values.identifier.isEmpty() ? values.name : values.identifier;
}

// An edge drawn: its boxes and the node whose label it carries, compared by that label
// so that the set holds no text of its own.
struct Edge {
  Box from;
  Box to;
  int node;
};

// Covers the same three things EdgeEqual compares, boxes and label text. The node index itself
// must stay out, or equal edges of different nodes would land in different buckets.
struct EdgeHash {
  const Tree* tree;
  std::size_t operator()(const Edge& edge) const {
    std::size_t hash = EdgeLabel(*tree->GetNode(edge.node)).hashCode();
    for (const Box& box : {edge.from, edge.to})
      hash = hash * 1000003u + static_cast<std::size_t>(box.index) * 2u + (box.isDocument ? 1u : 0u);
    return hash;
  }
};

// Two different nodes count as one edge when their boxes and label texts agree.
struct EdgeEqual {
  const Tree* tree;
  bool operator()(const Edge& a, const Edge& b) const {
    return a.from == b.from && a.to == b.to &&
           EdgeLabel(*tree->GetNode(a.node)).equals(EdgeLabel(*tree->GetNode(b.node)));
  }
};

// A line feed becomes the two characters \n, which Graphviz shows as a line break; other control
// characters become a space. The cast to unsigned keeps UTF-8 bytes from 0x80 up from comparing as
// negative and being blanked where char is signed.
void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  out += '"';
}

constexpr std::size_t kBlock = 1 << 16;
}  // namespace

std::string DotWriter::Quoted(const std::string& text) {
  std::string quoted;
  AppendQuoted(quoted, text);
  return quoted;
}

void DotWriter::Write(const TORVEBOMAssemblyTree& tree, std::ostream& out) {
  const int rootDocument = RootDocument(tree);
  const int root = tree.GetRoot();
  std::string text = "digraph ";
  AppendQuoted(text, root != Tree::kNone ? Utf8(tree.GetNode(root)->name) : std::string("E-BOM"));
  text += " {\n  rankdir=LR;\n  node [shape=box];\n";

  std::vector<bool> drawn(static_cast<std::size_t>(tree.GetDocumentCount()), false);
  std::unordered_set<Edge, EdgeHash, EdgeEqual> edges(0, EdgeHash{&tree}, EdgeEqual{&tree});
  std::string label;
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    const int node = walk.GetNode();
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    const Box box = BoxOf(tree, node, rootDocument);
    label.clear();
    if (box.isDocument && !drawn[static_cast<std::size_t>(box.index)]) {
      drawn[static_cast<std::size_t>(box.index)] = true;
      const TORVEBOMAssemblyDocument& document = *tree.GetDocument(box.index);
      AppendUtf8(label, document.name);
      if (!document.filePath.isEmpty()) {
        label += '\n';
        AppendUtf8(label, document.filePath);
      }
      if (document.missing) label += "\n(missing)";
      text += "  ";
      box.AppendName(text);
      text += " [label=";
      AppendQuoted(text, label);
      text += document.missing ? ", style=dashed, color=red];\n" : "];\n";
    } else if (!box.isDocument) {
      if (values.name.isEmpty())
        label += "(unnamed)";
      else
        AppendUtf8(label, values.name);
      if (!values.refLinkId.isEmpty()) {
        label += "\n-> ";
        AppendUtf8(label, values.refLinkId);
        label += " (not resolved)";
      }
      text += "  ";
      box.AppendName(text);
      text += " [label=";
      AppendQuoted(text, label);
      text += ", style=dotted];\n";
    }
    if (text.size() >= kBlock) {
      out << text;
      text.clear();
    }
    if (node == root) continue;
    const Box from = BoxOf(tree, tree.GetParent(node), rootDocument);
    if (!edges.insert({from, box, node}).second) continue;
    label.clear();
    AppendUtf8(label, EdgeLabel(values));
    text += "  ";
    from.AppendName(text);
    text += " -> ";
    box.AppendName(text);
    text += " [label=";
    AppendQuoted(text, label);
    if (!values.visible) text += ", style=dashed";
    if (values.suppressed) text += ", color=grey, fontcolor=grey";
    text += "];\n";
  }
  text += "}\n";
  out << text;
}

}  // namespace ebomhost
