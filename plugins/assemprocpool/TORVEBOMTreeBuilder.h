#pragma once
#include <functional>
#include <unordered_map>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "plugins/assembly/TORVEBOMAssemblyDocument.h"
#include "plugins/assembly/TORVEBOMAssemblyVector.h"

class TORVEBOMAssemblyPropertySets;
class TORVEBOMAssemblyTree;
class TORVEBOMChildObject;
class TORVEBOMDocumentObject;
class TORVEBOMObject;
class TORVEBOMReferenceObject;

// Copies one resolved E-BOM model into a neutral assembly tree: the root document,
// the registered documents and references in file order (which decides who wins a key
// when the tree is written and read again), every node, and the Root elements that
// replaced an earlier root assembly. Explicit stack; borrows both. When the tree
// allows it (GetReleaseSource), each copied subtree leaves the model.
class TORVEBOMTreeBuilder {
 public:
  TORVEBOMTreeBuilder(TORVEBOMObject& model, TORVEBOMAssemblyTree& tree) noexcept : m_model(model), m_tree(tree) {}

  // 0; TORV_E_NOTREADY when the model has no root assembly (the rest is still
  // filled in); TORV_E_NOTDONE when the tree could not take an entry. Throws
  // std::bad_alloc when memory runs out on the way.
  TORVResult Build();

 private:
  template <class Key>
  using IndexOf = std::unordered_map<const Key*, int, std::hash<const Key*>, std::equal_to<const Key*>,
                                     TORVAllocator<std::pair<const Key* const, int>>>;

  // The document's index, adding it on first sight; -1 for null.
  int DocumentIndex(TORVEBOMDocumentObject* document, bool isRoot = false);
  int ReferenceIndex(TORVEBOMReferenceObject* reference);
  void AddNodes(TORVEBOMChildObject* rootAssembly);
  // `remember`: the child may be met again or be a definition (see AddNodes).
  int AddNode(int parent, TORVEBOMChildObject& child, bool remember);
  void AddRegistered();
  void LinkDefinitionNodes();
  void CopyReplacedRoots();
  void CopyUnreadNames();

  TORVEBOMObject& m_model;
  TORVEBOMAssemblyTree& m_tree;
  IndexOf<TORVEBOMDocumentObject> m_documents;
  IndexOf<TORVEBOMReferenceObject> m_references;
  IndexOf<TORVEBOMChildObject> m_nodes;
  TORVEBOMAssemblyVector<TORVEBOMReferenceObject*> m_referenceOrder;
  bool m_full = false;
};
