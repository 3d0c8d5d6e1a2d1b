/*
 * Finds definitions that place themselves again by turning the tree into a directed graph and
 * searching it for cycles. PlacementGraph numbers the definitions as vertices, then walks the tree
 * once to collect edges, each with an instance as its witness. Components splits the finished
 * graph into strongly connected components, and CycleThrough searches inside one of them, so its
 * result depends on those component numbers. The check at the end picks a start for each component
 * and turns the edges of the cycle found, with their witnesses, into the text of one finding.
 */
#include "check/internal/TORVEBOMRefLinkCycles.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "check/internal/TORVEBOMCodes.h"
#include "check/internal/TORVEBOMFindingList.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {
using Tree = TORVEBOMAssemblyTree;

struct Edge {
  int from;     // definitions, as vertex numbers
  int to;
  int witness;  // the first instance that makes `from` place `to`
};

// The "places" relation between definitions, with its edges grouped by their first end.
class PlacementGraph {
 public:
  // AddDefinitions has to run first: AddEdges looks up vertex numbers and sizes the offset table
  // by the number of definitions.
  explicit PlacementGraph(const Tree& tree) : m_tree(tree), m_vertexOf(static_cast<std::size_t>(tree.GetNodeCount()), -1) {
    AddDefinitions();
    AddEdges();
  }

  int VertexCount() const { return static_cast<int>(m_definitions.size()); }
  int Definition(int vertex) const { return m_definitions[static_cast<std::size_t>(vertex)]; }
  int Vertex(int node) const { return m_vertexOf[static_cast<std::size_t>(node)]; }
  // Edges leaving `vertex`: [Begin, End) of Edges().
  int Begin(int vertex) const { return m_offsets[static_cast<std::size_t>(vertex)]; }
  // The offset table has one entry more than there are vertices, so that the last vertex has an
  // end as well.
  int End(int vertex) const { return m_offsets[static_cast<std::size_t>(vertex) + 1]; }
  const Edge& EdgeAt(int index) const { return m_edges[static_cast<std::size_t>(index)]; }

 private:
  void AddDefinition(int node) {
    // References may share a definition node; it keeps its first vertex number. The range tests
    // come first because the node is then used as an index.
    if (node < 0 || node >= m_tree.GetNodeCount() || m_vertexOf[static_cast<std::size_t>(node)] >= 0) return;
    m_vertexOf[static_cast<std::size_t>(node)] = VertexCount();
    m_definitions.push_back(node);
  }

  void AddDefinitions() {
    AddDefinition(m_tree.GetRoot());
    for (int i = 0; i < m_tree.GetReferenceCount(); ++i) AddDefinition(m_tree.GetReference(i)->definitionNode);
  }

  // The definition that an instance places; -1 for none.
  int Target(const TORVEBOMAssemblyNode& values) const {
    const TORVEBOMAssemblyReference* reference = m_tree.GetReference(values.reference);
    // The reference decides before the document does: the root document is tried when the instance
    // has no reference or its reference has no definition node.
    if (reference != nullptr && reference->definitionNode >= 0) return Vertex(reference->definitionNode);
    const TORVEBOMAssemblyDocument* document = m_tree.GetDocument(values.document);
    if (document != nullptr && document->role == TORVEBOMDocumentRole::Root) return Vertex(m_tree.GetRoot());
    return -1;
  }

  void AddEdges() {
    if (m_tree.GetRoot() == Tree::kNone) {
      m_offsets.assign(1, 0);
      return;
    }
    std::vector<int> enclosing;  // the definitions around the current instance, innermost last
    for (TORVEBOMAssemblyWalker walk(m_tree); walk.Next();) {
      const int node = walk.GetNode();
      const int vertex = Vertex(node);
      if (walk.GetStep() == TORVEBOMWalkStep::Leave) {
        // The pop mirrors the push made on entering: both depend on the same test of `vertex`, so
        // the stack stays balanced.
        if (vertex >= 0) enclosing.pop_back();
        continue;
      }
      const int target = Target(*m_tree.GetNode(node));
      // The edge is recorded before the node's own definition is pushed. The definition instance
      // of E links to E's reference, and with the order reversed it would count as E placing
      // itself.
      if (!enclosing.empty() && target >= 0) m_edges.push_back({enclosing.back(), target, node});
      if (vertex >= 0) enclosing.push_back(vertex);
    }
    // With the witness as last key, the lowest node comes first among equal pairs, and std::unique
    // keeps that one: of (0, 1, 5) and (0, 1, 3), the edge with witness 3 stays.
    std::sort(m_edges.begin(), m_edges.end(), [](const Edge& a, const Edge& b) {
      return std::tie(a.from, a.to, a.witness) < std::tie(b.from, b.to, b.witness);
    });
    m_edges.erase(std::unique(m_edges.begin(), m_edges.end(),
                              [](const Edge& a, const Edge& b) { return a.from == b.from && a.to == b.to; }),
                  m_edges.end());
    // Counts the edges of vertex v in slot v + 1, then sums them up. Edges 0->1, 0->2 and 2->0
    // over three vertices give counts 0, 2, 0, 1 and offsets 0, 2, 2, 3, so vertex 1 has the empty
    // range [2, 2).
    m_offsets.assign(m_definitions.size() + 1, 0);
    for (const Edge& edge : m_edges) ++m_offsets[static_cast<std::size_t>(edge.from) + 1];
    for (std::size_t i = 1; i < m_offsets.size(); ++i) m_offsets[i] += m_offsets[i - 1];
  }

  const Tree& m_tree;
  std::vector<int> m_vertexOf;     // per node, -1 for no definition
  std::vector<int> m_definitions;  // per vertex, its node
  std::vector<Edge> m_edges;
  std::vector<int> m_offsets;
};

// Strongly connected components (Tarjan's algorithm with an explicit stack): the
// component number of each vertex.
std::vector<int> Components(const PlacementGraph& graph) {
  const std::size_t count = static_cast<std::size_t>(graph.VertexCount());
  // `index` is the order of discovery, -1 while unvisited; `low` is the smallest index found so
  // far to be reachable within the open component.
  std::vector<int> index(count, -1), low(count, 0), component(count, -1);
  std::vector<char> onStack(count, 0);
  std::vector<int> stack;
  std::vector<std::pair<int, int>> calls;  // vertex, next edge to follow
  int counter = 0;
  int components = 0;
  for (int start = 0; start < graph.VertexCount(); ++start) {
    if (index[static_cast<std::size_t>(start)] >= 0) continue;
    calls.push_back({start, graph.Begin(start)});
    index[static_cast<std::size_t>(start)] = low[static_cast<std::size_t>(start)] = counter++;
    stack.push_back(start);
    onStack[static_cast<std::size_t>(start)] = 1;
    while (!calls.empty()) {
      // Both names refer into `calls`, and the push_back below may move its elements. That is why
      // `next` is advanced before the push and neither name is used after it.
      auto& [vertex, next] = calls.back();
      const std::size_t v = static_cast<std::size_t>(vertex);
      if (next < graph.End(vertex)) {
        const int to = graph.EdgeAt(next++).to;
        const std::size_t t = static_cast<std::size_t>(to);
        if (index[t] < 0) {
          index[t] = low[t] = counter++;
          stack.push_back(to);
          onStack[t] = 1;
          calls.push_back({to, graph.Begin(to)});
        } else if (onStack[t]) {
          // A visited vertex that is off the stack belongs to a finished component with no way
          // back to this one, so it must not lower `low`.
          low[v] = std::min(low[v], index[t]);
        }
        continue;
      }
      // Nothing below `vertex` on the stack can be reached from it, so it and what lies above it
      // form one component. With 0->1, 1->0 and 1->2, vertex 2 closes first as component 0, then 1
      // and 0 become component 1.
      if (low[v] == index[v]) {
        int member;
        do {
          member = stack.back();
          stack.pop_back();
          onStack[static_cast<std::size_t>(member)] = 0;
          component[static_cast<std::size_t>(member)] = components;
        } while (member != vertex);
        ++components;
      }
      // Copied because `vertex` refers to the element that pop_back destroys.
      const int done = vertex;
      calls.pop_back();
      if (!calls.empty()) {
        const std::size_t parent = static_cast<std::size_t>(calls.back().first);
        low[parent] = std::min(low[parent], low[static_cast<std::size_t>(done)]);
      }
    }
  }
  return component;
}

// The shortest cycle from `start` back to it within its component, as edge indexes;
// empty when the component has none.
std::vector<int> CycleThrough(const PlacementGraph& graph, const std::vector<int>& component, int start) {
  std::vector<int> reachedBy(static_cast<std::size_t>(graph.VertexCount()), -1);  // edge index
  std::vector<int> queue{start};
  // Breadth first, so the first edge that leads back to `start` closes a shortest cycle.
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int vertex = queue[head];
    for (int e = graph.Begin(vertex); e < graph.End(vertex); ++e) {
      const int to = graph.EdgeAt(e).to;
      if (component[static_cast<std::size_t>(to)] != component[static_cast<std::size_t>(start)]) continue;
      if (to == start) {
        // Follows the edges back to `start`, then reverses them. For edges 0: A->B, 1: B->C and 2:
        // C->A from A, the list grows as 2, 1, 0 and is returned as 0, 1, 2. An edge from `start`
        // to itself is a cycle of one.
        std::vector<int> cycle{e};
        for (int at = vertex; at != start; at = graph.EdgeAt(cycle.back()).from)
          cycle.push_back(reachedBy[static_cast<std::size_t>(at)]);
        std::reverse(cycle.begin(), cycle.end());
        return cycle;
      }
      if (reachedBy[static_cast<std::size_t>(to)] >= 0) continue;
      reachedBy[static_cast<std::size_t>(to)] = e;
      queue.push_back(to);
    }
  }
  return {};
}
}  // namespace

void TORVEBOMCheckRefLinkCycles(TORVEBOMFindingList& findings) {
  const Tree& tree = findings.Tree();
  const PlacementGraph graph(tree);
  const std::vector<int> component = Components(graph);
  // Per component, its definition that comes first in the tree.
  std::vector<int> first(static_cast<std::size_t>(graph.VertexCount()), -1);
  for (int vertex = 0; vertex < graph.VertexCount(); ++vertex) {
    int& best = first[static_cast<std::size_t>(component[static_cast<std::size_t>(vertex)])];
    // Compares node indexes and not vertex numbers, which follow the order of the references.
    // Slots of `first` beyond the number of components stay -1 and are skipped below.
    if (best < 0 || graph.Definition(vertex) < graph.Definition(best)) best = vertex;
  }
  for (int start : first) {
    if (start < 0) continue;
    const std::vector<int> cycle = CycleThrough(graph, component, start);
    // A component of one definition that does not place itself has no cycle.
    if (cycle.empty()) continue;
    std::string text = "RefLink cycle: " + findings.Path(graph.Definition(start));
    for (int e : cycle) {
      const Edge& edge = graph.EdgeAt(e);
      const int target = graph.Definition(edge.to);
      // When the witness is the target's own definition instance, its path would appear twice in a
      // row, so it is left out.
      if (edge.witness != target)
        text += " -> " + findings.Path(edge.witness) + " (RefLink " +
                TORVEBOMQuoted(tree.GetNode(edge.witness)->refLinkId) + ")";
      text += " -> " + findings.Path(target);
    }
    findings.AddForNode(TORVEBOMCodes::kRefLinkCycle, graph.Definition(start), -1, std::move(text));
  }
}
