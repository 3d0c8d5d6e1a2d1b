#pragma once
#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVDynamicArray.h"

class TORVEBOMChildObject;

// Clears the reference, document and source-document links of every child that can
// be reached from a list of starts, following children and the root assemblies of
// linked documents, each child once. Two passes over the same edges in the same
// order, one that marks and one that unmarks and clears on the way back up, so the
// memory taken is a stack as deep as the structure, not a list of every child; the
// second pass reuses the first one's stack and takes no memory. Internal to the
// product library.
class TORVEBOMLinkClearWalk {
 public:
  // `starts` are held by the caller until Run returns. Out of memory part way, the
  // children reached so far lose their links and every mark set is cleared.
  void Run(const TORVDynamicArray<TORVEBOMChildObjectHandle>& starts) noexcept;

 private:
  struct Frame {
    TORVEBOMChildObject* node;
    int next;  // 0 and 1: the document's and source document's root assembly; then children
  };

  // One pass; false when its stack could not grow (the marking pass stops there).
  bool Pass(const TORVDynamicArray<TORVEBOMChildObjectHandle>& starts, bool marking) noexcept;
  // The child at the end of edge `index` of `node`, or null. Held by `node` (through
  // its slot or its document link) while `node` keeps its links.
  static TORVEBOMChildObject* Edge(TORVEBOMChildObject* node, int index);
  static void ClearLinks(TORVEBOMChildObject* node);

  TORVDynamicArray<Frame> m_stack;
};
