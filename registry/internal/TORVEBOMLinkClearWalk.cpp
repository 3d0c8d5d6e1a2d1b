#include "registry/internal/TORVEBOMLinkClearWalk.h"

#include "model/internal/TORVEBOMChildMark.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"

void TORVEBOMLinkClearWalk::Run(const TORVDynamicArray<TORVEBOMChildObjectHandle>& starts) noexcept {
  Pass(starts, true);
  m_stack.Clear();  // what a pass stopped by a failure left; the block stays
  // The same edges in the same order: the stack never grows past the first pass's.
  Pass(starts, false);
  m_stack.Clear();
}

bool TORVEBOMLinkClearWalk::Pass(const TORVDynamicArray<TORVEBOMChildObjectHandle>& starts, bool marking) noexcept {
  // The marking pass enters unmarked children, the clearing pass marked ones.
  auto enter = [this, marking](TORVEBOMChildObject* child) {
    if (child == nullptr || TORVEBOMChildMark::IsSet(child) == marking) return true;
    TORVEBOMChildMark::Set(child, marking);
    if (m_stack.Add(Frame{child, 0})) return true;
    TORVEBOMChildMark::Set(child, !marking);
    return false;
  };
  for (const TORVEBOMChildObjectHandle& start : starts) {
    if (!enter(static_cast<TORVEBOMChildObject*>(start))) return false;
    while (!m_stack.IsEmpty()) {
      Frame& top = m_stack[m_stack.GetCount() - 1];
      if (top.next < TORVEBOMChildMark::ChildCount(top.node) + 2) {
        TORVEBOMChildObject* next = Edge(top.node, top.next++);
        if (!enter(next)) return false;  // `top` may have moved
        continue;
      }
      TORVEBOMChildObject* done = top.node;
      m_stack.RemoveAt(m_stack.GetCount() - 1);
      if (!marking) ClearLinks(done);
    }
  }
  return true;
}

TORVEBOMChildObject* TORVEBOMLinkClearWalk::Edge(TORVEBOMChildObject* node, int index) {
  if (index >= 2) return TORVEBOMChildMark::ChildAt(node, index - 2);
  TORVEBOMDocumentObject* document =
      index == 0 ? TORVEBOMChildMark::Document(node) : TORVEBOMChildMark::SourceDocument(node);
  if (document == nullptr) return nullptr;
  TORVEBOMChildObjectHandle rootAssembly;
  document->GetRootAssembly(rootAssembly);
  return rootAssembly;
}

void TORVEBOMLinkClearWalk::ClearLinks(TORVEBOMChildObject* node) {
  node->SetReference(nullptr);
  node->SetDocument(TORVEBOMDocumentObjectHandle());
  node->SetSourceDocument(TORVEBOMDocumentObjectHandle());
}
