#pragma once
#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVDynamicArray.h"

class TORVEBOMChildObject;

// Clears the reference, document and source-document links of every child that can
// be reached from a list of starts, following children and the root assemblies of
// linked documents, each child once, clearing a child's links on the way back up.
// A child held only by the parent it was reached from cannot be reached twice, so
// only the others are marked, and listed to be unmarked at the end: the memory taken
// is a stack as deep as the structure and a list of the shared children, not a list
// of every child. Internal to the product library.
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

  // Puts `child` on the stack unless it was reached before; `shared` when it may be
  // reachable some other way than through this edge. False when memory ran out.
  bool Enter(TORVEBOMChildObject* child, bool shared) noexcept;
  bool Walk(const TORVDynamicArray<TORVEBOMChildObjectHandle>& starts) noexcept;
  // The child at the end of edge `index` of `node`, or null. Held by `node` (through
  // its slot or its document link) while `node` keeps its links.
  static TORVEBOMChildObject* Edge(TORVEBOMChildObject* node, int index) noexcept;
  static void ClearLinks(TORVEBOMChildObject* node) noexcept;

  TORVDynamicArray<Frame> m_stack;
  // Every marked child, held so that it outlives the walk and its mark is taken off.
  TORVDynamicArray<TORVEBOMChildObjectHandle> m_marked;
};
