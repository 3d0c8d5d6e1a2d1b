#include "check/internal/TORVEBOMStructureChecks.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/internal/TORVEBOMCodes.h"
#include "check/internal/TORVEBOMFindingList.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
namespace C = TORVEBOMCodes;
using Tree = TORVEBOMAssemblyTree;

std::u16string_view View(const TORVString& text) {
  return std::u16string_view(text.data(), static_cast<std::size_t>(text.length()));
}

struct IdentifierUse {
  int first;            // the first instance with the identifier
  int parent;           // the parent whose children were looked at last
  int firstUnderParent; // the first of those children with the identifier
  int elsewhere;        // the first instance under another parent, -1 for none
  int count;
};

bool IsFinite(const TORVEBOMTransform& transform) {
  return std::all_of(transform.begin(), transform.end(), [](double value) { return std::isfinite(value); });
}
}  // namespace

void TORVEBOMCheckIdentifiers(TORVEBOMFindingList& findings) {
  const Tree& tree = findings.Tree();
  std::unordered_map<std::u16string_view, IdentifierUse> uses;
  uses.reserve(static_cast<std::size_t>(tree.GetNodeCount()));
  std::vector<int> spread;  // first instances of identifiers found under another parent
  // Children of one parent one after the other, so that a sibling is seen as one.
  for (int parent = 0; parent < tree.GetNodeCount(); ++parent) {
    for (int child = tree.GetFirstChild(parent); child != Tree::kNone; child = tree.GetNextSibling(child)) {
      const TORVString& identifier = tree.GetNode(child)->identifier;
      if (identifier.isEmpty()) continue;
      auto [use, added] = uses.try_emplace(View(identifier), IdentifierUse{child, parent, child, -1, 1});
      if (added) continue;
      IdentifierUse& seen = use->second;
      ++seen.count;
      if (seen.parent == parent) {
        findings.AddForNode(C::kDuplicateSiblingIdentifier, child, -1,
                            "identifier " + TORVEBOMQuoted(identifier) + " is also that of its sibling " +
                                TORVEBOMQuoted(tree.GetNode(seen.firstUnderParent)->name));
        continue;
      }
      if (seen.elsewhere < 0) {
        seen.elsewhere = child;
        spread.push_back(seen.first);
      }
      seen.parent = parent;
      seen.firstUnderParent = child;
    }
  }
  for (int first : spread) {
    const IdentifierUse& use = uses.at(View(tree.GetNode(first)->identifier));
    findings.AddForNode(C::kDuplicateFileIdentifier, first, -1,
                        "identifier " + TORVEBOMQuoted(tree.GetNode(first)->identifier) + " is used by " +
                            std::to_string(use.count) + " instances under different assemblies, also at " +
                            findings.Path(use.elsewhere));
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
