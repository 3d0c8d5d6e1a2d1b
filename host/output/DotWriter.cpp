/*
 * Turns an assembly tree into DOT text in one walk. For each node entered, its box is declared if
 * new, the edge from its parent's box is added, and the walk then goes below the node or skips its
 * children. With one edge per instance, a set of drawn edges filters repeats. Otherwise the
 * children of a box are counted into groups before the walk reaches them, so that the edge drawn
 * for a group already carries the full count. Text gathers in one string that goes to the block
 * buffer after each node.
 */
#include "host/output/DotWriter.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/output/BlockBuffer.h"
#include "host/output/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;

// The box a node is drawn in: its document's, or one of its own.
struct Box {
  bool isDocument;
  int index;
  void AppendName(std::string& out) const {
    out += isDocument ? 'd' : 'n';
    out += std::to_string(index);
  }
  bool operator==(const Box& other) const { return isDocument == other.isDocument && index == other.index; }
};

// A root without a document takes the tree's root document. Any other node without one, or with an
// index the tree has no document for, gets a box keyed by its own node index. Instances of one
// document therefore share a box, while nodes without a document do not.
Box BoxOf(const Tree& tree, int node, int rootDocument) {
  int document = tree.GetNode(node)->document;
  if (document == Tree::kNone && node == tree.GetRoot()) document = rootDocument;
  if (tree.GetDocument(document) != nullptr) return {true, document};
  return {false, node};
}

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

// Uses the same three parts that EdgeEqual compares, so that equal edges hash alike; a change to
// one needs the same change in the other.
struct EdgeHash {
  const Tree* tree;
  std::size_t operator()(const Edge& edge) const {
    std::size_t hash = EdgeLabel(*tree->GetNode(edge.node)).hashCode();
    for (const Box& box : {edge.from, edge.to})
      hash = hash * 1000003u + static_cast<std::size_t>(box.index) * 2u + (box.isDocument ? 1u : 0u);
    return hash;
  }
};

struct EdgeEqual {
  const Tree* tree;
  bool operator()(const Edge& a, const Edge& b) const {
    return a.from == b.from && a.to == b.to &&
           EdgeLabel(*tree->GetNode(a.node)).equals(EdgeLabel(*tree->GetNode(b.node)));
  }
};

// Graphviz refuses a whole graph over one string longer than 16,384 bytes; a label is
// cut well within that, escapes included, at the start of a character. Answers whether
// it was cut.
bool AppendQuoted(std::string& out, const std::string& text) {
  constexpr std::size_t kMost = 16000;
  constexpr char kCut[] = "\xE2\x80\xA6 (shortened)";  // an ellipsis
  const std::size_t start = out.size();
  out += '"';
  bool cut = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The length is counted in output bytes, so an escaped quote costs two. sizeof kCut is 16 with
    // its terminating zero: after the opening quote and 15,981 plain bytes the sum is 15,982 + 2 +
    // 16 = 16,000, and the next character gives way to the marker. A UTF-8 continuation byte
    // (10xxxxxx) does not start the cut, so no character is split.
    if (out.size() - start + 2 + sizeof kCut >= kMost && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      out += kCut;
      cut = true;
      break;
    }
    if (c == '"' || c == '\\') {
      // Doubling the backslash makes Graphviz show it instead of reading an escape such as \N, the
      // node's name.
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
  return cut;
}

// Up to this many instances, an aggregated edge also names them.
constexpr int kNamedInstances = 3;

// The low bit tells the two kinds of box apart, so that equal indexes do not collide: document 3
// gives 7, node 3 gives 6.
long long KeyOf(const Box& box) { return static_cast<long long>(box.index) * 2 + (box.isDocument ? 1 : 0); }

// The instances under one parent box that share a child box: one aggregated edge.
struct Group {
  int count = 0;
  std::string names;  // the first kNamedInstances labels, joined by ", "
  // Both flags start true and are and-ed over the instances, so one visible instance among eight
  // keeps the edge solid.
  bool allHidden = true;
  bool allSuppressed = true;
  bool drawn = false;
};

struct PairHash {
  std::size_t operator()(const std::pair<long long, long long>& pair) const {
    return std::hash<long long>()(pair.first) * 1000003u ^ std::hash<long long>()(pair.second);
  }
};

// The graph as it is written: boxes declared once, edges after the boxes they join.
class DotGraph {
 public:
  // The tree and settings are held by reference, and the set's functors point at the tree, so both
  // must outlive the graph.
  DotGraph(const Tree& tree, const DotSettings& settings, std::ostream& out)
      : m_tree(tree),
        m_settings(settings),
        m_buffer(out),
        m_rootDocument(tree.GetRootDocument()),
        m_drawn(static_cast<std::size_t>(tree.GetDocumentCount()), false),
        m_edges(0, EdgeHash{&tree}, EdgeEqual{&tree}) {}

  int Write() {
    const int root = m_tree.GetRoot();
    m_text = "digraph ";
    if (AppendQuoted(m_text, root != Tree::kNone ? Utf8(m_tree.GetNode(root)->name) : std::string("E-BOM")))
      ++m_shortened;
    m_text += " {\n  rankdir=LR;\n  node [shape=box];\n";
    for (TORVEBOMAssemblyWalker walk(m_tree); walk.Next();) {
      if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
      const int node = walk.GetNode();
      const Box box = BoxOf(m_tree, node, m_rootDocument);
      DeclareBox(node, box);
      if (node != root) {
        const Box from = BoxOf(m_tree, m_tree.GetParent(node), m_rootDocument);
        if (m_settings.instances) {
          InstanceEdge(from, box, node);
        } else {
          GroupEdge(from, box);
        }
      }
      // The depth test comes after the box and its edge, so a node at the limit is still drawn:
      // with maxDepth 1 the root and its children appear, grandchildren do not. It also comes
      // before Expand, so a node at the limit does not claim its box as expanded.
      if (m_settings.maxDepth >= 0 && walk.GetDepth() >= m_settings.maxDepth) {
        walk.SkipChildren();
      } else if (!m_settings.instances && !Expand(node, box)) {
        walk.SkipChildren();  // drawn where this box was met first
      }
      Flush(false);
    }
    m_text += "}\n";
    Flush(true);
    return m_edgeCount;
  }

 private:
  void DeclareBox(int node, const Box& box) {
    const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
    m_label.clear();
    if (box.isDocument) {
      if (m_drawn[static_cast<std::size_t>(box.index)]) return;
      m_drawn[static_cast<std::size_t>(box.index)] = true;
      const TORVEBOMAssemblyDocument& document = *m_tree.GetDocument(box.index);
      AppendUtf8(m_label, document.name);
      if (!document.filePath.isEmpty()) {
        m_label += '\n';
        AppendUtf8(m_label, document.filePath);
      }
      if (document.missing) m_label += "\n(missing)";
      BoxLine(box, document.missing ? ", style=dashed, color=red];\n" : "];\n");
      return;
    }
    if (values.name.isEmpty())
      m_label += "(unnamed)";
    else
      AppendUtf8(m_label, values.name);
    if (!values.refLinkId.isEmpty()) {
      m_label += "\n-> ";
      AppendUtf8(m_label, values.refLinkId);
      m_label += " (not resolved)";
    }
    BoxLine(box, ", style=dotted];\n");
  }

  // Takes its label from m_label, as EdgeLine does, so the caller must fill that first.
  void BoxLine(const Box& box, const char* end) {
    m_text += "  ";
    box.AppendName(m_text);
    m_text += " [label=";
    if (AppendQuoted(m_text, m_label)) ++m_shortened;
    m_text += end;
  }

  void EdgeLine(const Box& from, const Box& to, bool hidden, bool suppressed) {
    m_text += "  ";
    from.AppendName(m_text);
    m_text += " -> ";
    to.AppendName(m_text);
    m_text += " [label=";
    if (AppendQuoted(m_text, m_label)) ++m_shortened;
    if (hidden) m_text += ", style=dashed";
    if (suppressed) m_text += ", color=grey, fontcolor=grey";
    m_text += "];\n";
    ++m_edgeCount;
  }

  void InstanceEdge(const Box& from, const Box& to, int node) {
    // Edges with the same boxes and label count as one, and the first met decides the style. A
    // sub-assembly placed twice thus draws its inner edges once, although the walk goes through
    // both copies.
    if (!m_edges.insert({from, to, node}).second) return;
    const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
    m_label.clear();
    AppendUtf8(m_label, EdgeLabel(values));
    EdgeLine(from, to, !values.visible, values.suppressed);
  }

  // The first node of a box that has children gathers them into groups; false when
  // another node of the box did so before (this one's subtree is not drawn again).
  bool Expand(int node, const Box& box) {
    // A childless node leaves its box unclaimed, so that a later node of the same box that does
    // have children can still be expanded.
    if (m_tree.GetChildCount(node) == 0) return true;
    if (!m_expanded.insert(KeyOf(box)).second) return false;
    for (int child = m_tree.GetFirstChild(node); child != Tree::kNone; child = m_tree.GetNextSibling(child)) {
      const TORVEBOMAssemblyNode& values = *m_tree.GetNode(child);
      Group& group = m_groups[{KeyOf(box), KeyOf(BoxOf(m_tree, child, m_rootDocument))}];
      if (++group.count <= kNamedInstances) {
        if (group.count > 1) group.names += ", ";
        AppendUtf8(group.names, EdgeLabel(values));
      }
      group.allHidden = group.allHidden && !values.visible;
      group.allSuppressed = group.allSuppressed && values.suppressed;
    }
    return true;
  }

  void GroupEdge(const Box& from, const Box& to) {
    auto found = m_groups.find({KeyOf(from), KeyOf(to)});
    // The first child of a group to be entered draws the edge for all of them; the others find it
    // drawn.
    if (found == m_groups.end() || found->second.drawn) return;
    Group& group = found->second;
    group.drawn = true;
    m_label.clear();
    // One instance shows its label alone, two show "2×" with both labels on a second line, and
    // eight show only "8×".
    if (group.count == 1) {
      m_label = group.names;
    } else {
      m_label = std::to_string(group.count) + "\xC3\x97";  // the multiplication sign
      if (group.count <= kNamedInstances) m_label += "\n" + group.names;
    }
    EdgeLine(from, to, group.allHidden, group.allSuppressed);
  }

  // The text gathered so far into the block buffer; `always` sends the buffer on too.
  void Flush(bool always) {
    m_buffer.Put(m_text);
    m_text.clear();
    if (always)
      m_buffer.Flush();
    else
      m_buffer.Spill();
  }

  const Tree& m_tree;
  const DotSettings& m_settings;
  BlockBuffer m_buffer;
  const int m_rootDocument;
  std::vector<bool> m_drawn;
  std::unordered_set<Edge, EdgeHash, EdgeEqual> m_edges;
  std::unordered_set<long long> m_expanded;
  std::unordered_map<std::pair<long long, long long>, Group, PairHash> m_groups;
  std::string m_text;
  std::string m_label;
  int m_edgeCount = 0;

 public:
  int m_shortened = 0;
};
}  // namespace

std::string DotWriter::Quoted(const std::string& text) {
  std::string quoted;
  AppendQuoted(quoted, text);
  return quoted;
}

int DotWriter::Write(const TORVEBOMAssemblyTree& tree, std::ostream& out, const DotSettings& settings,
                     int* shortened) {
  DotGraph graph(tree, settings, out);
  const int edges = graph.Write();
  if (shortened != nullptr) *shortened = graph.m_shortened;
  return edges;
}

std::string DotWriter::ShortenedNote(int shortened) {
  if (shortened == 0) return std::string();
  return "ebom: " + std::to_string(shortened) +
         " label(s) longer than Graphviz takes (16,384 bytes) are shortened, marked \xE2\x80\xA6 (shortened)";
}

// The limit itself still passes: 300 edges give no advice, 301 do.
std::string DotWriter::ScaleHint(int edges) {
  if (edges <= kReadableEdges) return std::string();
  return "ebom: the picture has " + std::to_string(edges) + " edges, more than Graphviz draws readably (about " +
         std::to_string(kReadableEdges) + "); --depth N draws the first N levels only";
}

}  // namespace ebomhost
