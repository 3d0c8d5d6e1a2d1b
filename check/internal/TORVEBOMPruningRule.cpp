/*
 * Works out which instances the default link pass would remove and why, without changing the tree.
 * Apply tests an instance once the fate of its children is known, since an assembly that keeps a
 * child is not removed for its file alone. Removed then takes Apply's list and expands the drops
 * to whole subtrees. File lookups are cached per document, so a rule object keeps the answer of
 * its first look at the disk.
 */
#include "check/internal/TORVEBOMPruningRule.h"

#include <algorithm>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {
using Tree = TORVEBOMAssemblyTree;
}  // namespace

// EmptyKeyDocument reads m_tree, so m_tree must stay declared before m_emptyKeyDocument.
TORVEBOMPruningRule::TORVEBOMPruningRule(const TORVEBOMAssemblyTree& tree, const std::string& eBomFile)
    : m_tree(tree),
      m_eBomFile(TORVString(eBomFile.data(), eBomFile.size(), "UTF-8"), false),
      m_emptyKeyDocument(EmptyKeyDocument()) {}

// The pass looks the empty key up like any other: a document registered with an empty
// identifier, else one with an empty name.
int TORVEBOMPruningRule::EmptyKeyDocument() const {
  // The identifiers of all documents are searched before the names, so an empty identifier late in
  // the list beats an empty name early in it.
  for (bool byName : {false, true}) {
    for (int i = 0; i < m_tree.GetDocumentCount(); ++i) {
      const TORVEBOMAssemblyDocument& document = *m_tree.GetDocument(i);
      if (document.role == TORVEBOMDocumentRole::Root) continue;
      if ((byName ? document.name : document.identifier).isEmpty()) return i;
    }
  }
  return Tree::kNone;
}

const TORVEBOMPruningRule::FileState& TORVEBOMPruningRule::FileOf(int document) {
  auto known = m_files.find(document);
  if (known != m_files.end()) return known->second;
  TORVFilePath resolved = TORVFilePath(m_tree.GetDocument(document)->filePath, false).ResolveAgainst(m_eBomFile, false);
  return m_files.emplace(document, FileState{resolved.DoesFileExist(), resolved.GetString().toUTF8()}).first->second;
}

bool TORVEBOMPruningRule::IsUnbound(const TORVEBOMAssemblyNode& values) {
  return !values.refLinkId.isEmpty() && values.document == Tree::kNone && values.reference == Tree::kNone &&
         values.sourceDocument == Tree::kNone;
}

bool TORVEBOMPruningRule::TestRemoval(int node, int keptChildren, TORVEBOMMissingComponent& out) {
  const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
  const int document = values.refLinkId.isEmpty() ? m_emptyKeyDocument : values.document;
  const TORVEBOMAssemblyDocument* found = m_tree.GetDocument(document);
  if (found == nullptr) return false;
  // The mark in the file decides whatever the children; a file not found removes just an instance
  // with no child left. While children remain, the disk is not asked.
  if (found->missing) {
    out.reason = TORVEBOMMissingReason::MarkedMissing;
  } else if (keptChildren == 0 && !FileOf(document).exists) {
    out.reason = TORVEBOMMissingReason::FileNotFound;
  } else {
    return false;
  }
  out.node = node;
  out.document = document;
  out.triedPath = FileOf(document).tried;
  out.dropped = true;
  return true;
}

std::vector<TORVEBOMMissingComponent> TORVEBOMPruningRule::Apply() {
  std::vector<TORVEBOMMissingComponent> missing;
  const int root = m_tree.GetRoot();
  std::vector<int> keptChildren(static_cast<std::size_t>(m_tree.GetNodeCount()), 0);
  // The pass settles a node's subtree before it tests the node: a post-order walk.
  for (TORVEBOMAssemblyWalker walk(m_tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Leave) continue;
    const int node = walk.GetNode();
    if (IsUnbound(*m_tree.GetNode(node))) {
      TORVEBOMMissingComponent unbound;
      unbound.node = node;
      missing.push_back(unbound);
    }
    // The root is not dropped and has no parent to count it, but an unbound root has already been
    // listed above.
    if (node == root) continue;
    if (m_tree.GetNode(node)->refLinkId.isEmpty()) {
      // The pass binds nothing to an empty id: the instance stays unbound.
      TORVEBOMMissingComponent unbound;
      unbound.node = node;
      unbound.reason = TORVEBOMMissingReason::NoRefLink;
      missing.push_back(unbound);
    }
    TORVEBOMMissingComponent dropped;
    // If assembly A has no file and its one part was dropped, A has 0 kept children and goes too;
    // had the part stayed, the count would be 1 and A would stay.
    if (TestRemoval(node, keptChildren[static_cast<std::size_t>(node)], dropped))
      missing.push_back(std::move(dropped));
    else
      ++keptChildren[static_cast<std::size_t>(m_tree.GetParent(node))];
  }
  // The walk made its entries children first. Sorting by index restores tree order, and stability
  // keeps a node's NoRefLink entry before its drop.
  std::stable_sort(missing.begin(), missing.end(),
                   [](const TORVEBOMMissingComponent& a, const TORVEBOMMissingComponent& b) { return a.node < b.node; });
  return missing;
}

std::vector<int> TORVEBOMPruningRule::Removed(const std::vector<TORVEBOMMissingComponent>& missing) const {
  std::vector<char> dropped(static_cast<std::size_t>(m_tree.GetNodeCount()), 0);
  for (const TORVEBOMMissingComponent& component : missing)
    if (component.dropped) dropped[static_cast<std::size_t>(component.node)] = 1;
  std::vector<int> removed;
  bool inside = false;
  int insideDepth = 0;
  for (TORVEBOMAssemblyWalker walk(m_tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) {
      // A drop inside a dropped subtree does not start a new one, so no instance is listed twice:
      // with drops at depths 2 and 3, leaving depth 3 changes nothing and leaving depth 2 ends the
      // subtree.
      if (inside && walk.GetDepth() == insideDepth) inside = false;
      continue;
    }
    if (!inside && dropped[static_cast<std::size_t>(walk.GetNode())]) {
      inside = true;
      insideDepth = walk.GetDepth();
    }
    if (inside) removed.push_back(walk.GetNode());
  }
  return removed;
}
