/*
 * Finds repeated identifiers and repeated placements by sorting small records or node indexes, so
 * that equal entries become neighbours, and then scanning each run once. Both checks break ties by
 * node index, which makes the earliest entry of a run the one that later entries are compared with
 * and named against. They read the tree through the finding list, add their findings to that list
 * and share no other state.
 */
#include "check/internal/TORVEBOMStructureChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check/internal/TORVEBOMCodes.h"
#include "check/internal/TORVEBOMFindingList.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
namespace C = TORVEBOMCodes;
using Tree = TORVEBOMAssemblyTree;

// The view borrows the characters of `text`, so the string has to outlive it.
std::u16string_view View(const TORVString& text) {
  return std::u16string_view(text.data(), static_cast<std::size_t>(text.length()));
}

// One instance with an identifier; sorted, instances of one identifier are together,
// by parent, in sibling order.
struct IdentifierUse {
  std::uint32_t hash;
  int parent;
  int node;
};

bool IsFinite(const TORVEBOMTransform& transform) {
  return std::all_of(transform.begin(), transform.end(), [](double value) { return std::isfinite(value); });
}
}  // namespace

// A sort instead of a hash map: a million identifiers cost one array, no block each.
void TORVEBOMCheckIdentifiers(TORVEBOMFindingList& findings) {
  const Tree& tree = findings.Tree();
  auto identifier = [&](int node) { return View(tree.GetNode(node)->identifier); };
  std::vector<IdentifierUse> uses;
  uses.reserve(static_cast<std::size_t>(tree.GetNodeCount()));
  for (int node = 1; node < tree.GetNodeCount(); ++node) {
    const TORVString& text = tree.GetNode(node)->identifier;
    if (!text.isEmpty()) uses.push_back({text.hashCode(), tree.GetParent(node), node});
  }
  std::sort(uses.begin(), uses.end(), [&](const IdentifierUse& a, const IdentifierUse& b) {
    // The integer comparison settles most pairs without touching the strings. Equal hashes do not
    // prove equal identifiers, so the text decides next and keeps each identifier's uses in one
    // unbroken run.
    if (a.hash != b.hash) return a.hash < b.hash;
    const int order = identifier(a.node).compare(identifier(b.node));
    if (order != 0) return order < 0;
    return a.parent != b.parent ? a.parent < b.parent : a.node < b.node;
  });
  // Each turn handles one identifier, the range [begin, end), and the next turn starts at its end.
  for (std::size_t begin = 0, end = 0; begin < uses.size(); begin = end) {
    const std::u16string_view text = identifier(uses[begin].node);
    end = begin + 1;
    while (end < uses.size() && uses[end].hash == uses[begin].hash && identifier(uses[end].node) == text) ++end;
    std::size_t firstUnderParent = begin;
    std::size_t elsewhere = 0;  // the first use under a second parent, 0 for none
    // Example: nodes 3 and 4 under parent 2 and nodes 6 and 7 under parent 5 share an identifier.
    // Nodes 4 and 7 get sibling findings that name 3 and 6, `elsewhere` stops at node 6, and node
    // 3 gets the finding for four uses across assemblies.
    for (std::size_t i = begin + 1; i < end; ++i) {
      if (uses[i].parent != uses[firstUnderParent].parent) {
        firstUnderParent = i;
        // An index stored here is at least 1, which leaves 0 free to mean none.
        if (elsewhere == 0) elsewhere = i;
        continue;
      }
      findings.AddForNode(C::kDuplicateSiblingIdentifier, uses[i].node, -1,
                          "identifier " + TORVEBOMQuoted(tree.GetNode(uses[i].node)->identifier) +
                              " is also that of its sibling " +
                              TORVEBOMQuoted(tree.GetNode(uses[firstUnderParent].node)->name));
    }
    if (elsewhere == 0) continue;
    findings.AddForNode(C::kDuplicateFileIdentifier, uses[begin].node, -1,
                        "identifier " + TORVEBOMQuoted(tree.GetNode(uses[begin].node)->identifier) + " is used by " +
                            std::to_string(end - begin) + " instances under different assemblies, also at " +
                            findings.Path(uses[elsewhere].node));
  }
}

void TORVEBOMCheckDoublePlacements(TORVEBOMFindingList& findings) {
  const Tree& tree = findings.Tree();
  std::vector<int> placed;  // children of one parent that place a document, reused
  auto same = [&](int a, int b) {
    const TORVEBOMAssemblyNode& x = *tree.GetNode(a);
    const TORVEBOMAssemblyNode& y = *tree.GetNode(b);
    return x.document == y.document && x.transform == y.transform;
  };
  // Must agree with `same`: entries that differ neither in document nor in transform end up side
  // by side, ordered by node.
  auto before = [&](int a, int b) {
    const TORVEBOMAssemblyNode& x = *tree.GetNode(a);
    const TORVEBOMAssemblyNode& y = *tree.GetNode(b);
    if (x.document != y.document) return x.document < y.document;
    if (x.transform != y.transform) return x.transform < y.transform;
    return a < b;
  };
  for (int parent = 0; parent < tree.GetNodeCount(); ++parent) {
    if (tree.GetChildCount(parent) < 2) continue;
    placed.clear();
    for (int child = tree.GetFirstChild(parent); child != Tree::kNone; child = tree.GetNextSibling(child)) {
      const TORVEBOMAssemblyNode& values = *tree.GetNode(child);
      // A value that is not finite compares with nothing; it has a finding of its own.
      if (values.document != Tree::kNone && IsFinite(values.transform)) placed.push_back(child);
    }
    std::sort(placed.begin(), placed.end(), before);
    // Equal placements sort together, the earliest sibling first.
    std::size_t first = 0;
    for (std::size_t i = 1; i < placed.size(); ++i) {
      // Compares with the first of the run and not with the neighbour, so three equal placements
      // give two findings that both name the earliest sibling.
      if (!same(placed[first], placed[i])) {
        first = i;
        continue;
      }
      const int document = tree.GetNode(placed[i])->document;
      findings.AddForNode(C::kDoublePlacement, placed[i], document,
                          "places document " + TORVEBOMQuoted(tree.GetDocument(document)->name) +
                              " with the same transform as its sibling " +
                              TORVEBOMQuoted(tree.GetNode(placed[first])->name));
    }
  }
}
