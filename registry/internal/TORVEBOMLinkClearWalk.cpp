#include "registry/internal/TORVEBOMLinkClearWalk.h"

#include "model/internal/TORVEBOMChildMark.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"

void TORVEBOMLinkClearWalk::Run(const TORVDynamicArray<TORVEBOMChildObjectHandle>& starts) noexcept {
  Walk(starts);
  m_stack.Clear();
  for (TORVEBOMChildObjectHandle& child : m_marked) TORVEBOMChildMark::Set(child, false);
  m_marked.Clear();
}

bool TORVEBOMLinkClearWalk::Enter(TORVEBOMChildObject* child, bool shared) noexcept {
  if (child == nullptr) return true;
  // A marked child is held by the list too, so a count of one means the parent's
  // slot alone holds it and this is the one way to it.
  if (shared || child->GetReferenceCount() > 1) {
    if (TORVEBOMChildMark::IsSet(child)) return true;
    if (!m_marked.Add(TORVEBOMChildObjectHandle(child))) return false;
    TORVEBOMChildMark::Set(child, true);
  }
  return m_stack.Add(Frame{child, 0});
}

bool TORVEBOMLinkClearWalk::Walk(const TORVDynamicArray<TORVEBOMChildObjectHandle>& starts) noexcept {
  for (const TORVEBOMChildObjectHandle& start : starts) {
    if (!Enter(static_cast<TORVEBOMChildObject*>(start), true)) return false;
    while (!m_stack.IsEmpty()) {
      Frame& top = m_stack[m_stack.GetCount() - 1];
      if (top.next < TORVEBOMChildMark::ChildCount(top.node) + 2) {
        const int index = top.next++;
        // Documents are linked from any number of children: their roots are shared.
        if (!Enter(Edge(top.node, index), index < 2)) return false;  // `top` may have moved
        continue;
      }
      TORVEBOMChildObject* done = top.node;
      m_stack.RemoveAt(m_stack.GetCount() - 1);
      ClearLinks(done);
    }
  }
  return true;
}

TORVEBOMChildObject* TORVEBOMLinkClearWalk::Edge(TORVEBOMChildObject* node, int index) noexcept {
  if (index >= 2) return TORVEBOMChildMark::ChildAt(node, index - 2);
  TORVEBOMDocumentObject* document =
      index == 0 ? TORVEBOMChildMark::Document(node) : TORVEBOMChildMark::SourceDocument(node);
  if (document == nullptr) return nullptr;
  TORVEBOMChildObjectHandle rootAssembly;
  document->GetRootAssembly(rootAssembly);
  return rootAssembly;
}

void TORVEBOMLinkClearWalk::ClearLinks(TORVEBOMChildObject* node) noexcept {
  node->SetReference(nullptr);
  node->SetDocument(TORVEBOMDocumentObjectHandle());
  node->SetSourceDocument(TORVEBOMDocumentObjectHandle());
}
