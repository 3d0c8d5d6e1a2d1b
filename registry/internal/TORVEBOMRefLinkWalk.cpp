/*
 * Walks the tree below one child, links every child it enters to the reference, document and
 * source document that the model's maps hold under its RefLink id, and removes children whose
 * document has no file behind it. Walk drives the stack: Push binds and marks a node, and when its
 * children are done the frame is popped and FinishChild keeps or removes it in its parent. A mark
 * means that the child is on the current path, so a child shared by two parents is walked once for
 * each.
 */
#include "registry/internal/TORVEBOMRefLinkWalk.h"

#include <new>

#include "frame/TORVEBOMOptionDoc.h"
#include "model/internal/TORVEBOMChildMark.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMReferenceObject.h"

TORVEBOMRefLinkWalk::TORVEBOMRefLinkWalk(DocumentMap& documentsByIdentifier,
                                         DocumentMap& definitionDocumentsByIdentifier,
                                         ReferenceMap& referencesByIdentifier, DocumentMap& documentsByName,
                                         TORVFilePath& eBomFile,
                                         TORVDynamicArray<TORVEBOMChildObjectHandle>& removedHeldChildren)
    : m_documentsByIdentifier(documentsByIdentifier),
      m_definitionDocumentsByIdentifier(definitionDocumentsByIdentifier),
      m_referencesByIdentifier(referencesByIdentifier),
      m_documentsByName(documentsByName),
      m_eBomFile(eBomFile),
      m_removedHeldChildren(removedHeldChildren) {}

TORVResult TORVEBOMRefLinkWalk::Run(TORVEBOMChildObjectHandle& top) {
  if (!top.IsValid()) return TORV_E_INVALIDARG;
  TORVResult result;
  try {
    result = Walk(top);
  } catch (const std::bad_alloc&) {
    result = TORV_E_NOTDONE;
  }
  // Normally empty here; after a failure, leave no mark behind on the path.
  for (Frame& frame : m_stack) TORVEBOMChildMark::Set(frame.node, false);
  m_stack.Clear();
  return result;
}

TORVResult TORVEBOMRefLinkWalk::Walk(TORVEBOMChildObjectHandle& top) {
  Push(top);
  for (;;) {
    Frame& frame = m_stack[m_stack.GetCount() - 1];
    if (frame.index < frame.count) {
      TORVEBOMChildObjectHandle child;
      frame.node->GetChild(frame.index, child);
      if (!child.IsValid()) {
        // An empty slot: nothing to resolve and nothing to test.
        frame.result &= TORVResult(TORV_E_INVALIDARG);
        ++frame.index;
      } else if (TORVEBOMChildMark::IsSet(child)) {
        // Already on the path above: entering it again would never end.
        child->GetRefLinkId(m_key);
        // Size 1 counts just this repeated slot, since the nodes below are counted where the child
        // stands higher on the path. The removal test still runs, so the slot can go.
        FinishChild(frame, child, DocumentFor(m_key), 1);
      } else {
        frame.current = child;
        Push(child);  // `frame` may move when the stack grows
      }
      continue;
    }
    TORVResult result = frame.result;
    TORVEBOMDocumentObject* document = frame.document;
    const long long size = frame.kept;
    // Unmarked before FinishChild, which may drop the last hold on the node.
    TORVEBOMChildMark::Set(frame.node, false);
    m_stack.RemoveAt(m_stack.GetCount() - 1);
    // The top's own frame ends here without a removal test, as it has no parent slot to be taken
    // from.
    if (m_stack.IsEmpty()) return result;
    Frame& parent = m_stack[m_stack.GetCount() - 1];
    parent.result &= result;
    TORVEBOMChildObject* done = parent.current;
    parent.current = nullptr;
    FinishChild(parent, done, document, size);
  }
}

void TORVEBOMRefLinkWalk::Push(TORVEBOMChildObject* child) {
  Frame frame{child, nullptr, 0, 0, TORVResult(TORV_S_OK), nullptr, 1};
  child->GetChildCount(frame.count);
  frame.document = Bind(child, frame.count);
  if (!m_stack.Add(frame)) throw std::bad_alloc();
  // Marked only once on the stack, so that a failure can find every mark it set.
  TORVEBOMChildMark::Set(child, true);
}

TORVEBOMDocumentObject* TORVEBOMRefLinkWalk::Bind(TORVEBOMChildObject* child, int childCount) {
  child->GetRefLinkId(m_key);
  const Found& found = Lookup(m_key);
  TORVEBOMDocumentObject* document = found.hasDocument ? static_cast<TORVEBOMDocumentObject*>(found.document) : nullptr;
  // The empty id binds nothing; the removal test still asks what it names.
  if (m_key.isEmpty()) return document;
  if (found.hasDocument && found.document.IsValid()) child->SetDocument(found.document);
  if (found.hasReference) {
    child->SetReference(found.reference);
    if (childCount > 0) found.reference->ProposeDefinitionChild(TORVEBOMChildObjectHandle(child));
  }
  if (found.hasSource) {
    child->SetSourceDocument(found.source);
    if (found.hasReference) found.reference->SetSourceDocument(found.source);
  }
  return document;
}

TORVEBOMDocumentObject* TORVEBOMRefLinkWalk::DocumentFor(const TORVString& key) {
  const Found& found = Lookup(key);
  return found.hasDocument ? static_cast<TORVEBOMDocumentObject*>(found.document) : nullptr;
}

// The answer is good until the next Lookup: m_found may move when it grows, and m_uncached is
// written over by the next id past the limit.
const TORVEBOMRefLinkWalk::Found& TORVEBOMRefLinkWalk::Lookup(const TORVString& key) {
  int index = -1;
  if (m_foundIndex.Get(key, index)) return m_found[static_cast<std::size_t>(index)];
  if (m_found.size() >= static_cast<std::size_t>(kMostRemembered)) {
    m_uncached = Found();
    LookUpInMaps(key, m_uncached);
    return m_uncached;
  }
  m_found.emplace_back();
  LookUpInMaps(key, m_found.back());
  if (!m_foundIndex.Add(key, static_cast<int>(m_found.size() - 1))) throw std::bad_alloc();
  return m_found.back();
}

void TORVEBOMRefLinkWalk::LookUpInMaps(const TORVString& key, Found& found) {
  // A null entry counts as not found, so Bind may use the reference untested.
  found.hasReference = m_referencesByIdentifier.Get(key, found.reference) && found.reference != nullptr;
  // The name map is asked only when the identifier map lacks the key, so on a clash the identifier
  // wins.
  found.hasDocument = m_documentsByIdentifier.Get(key, found.document) || m_documentsByName.Get(key, found.document);
  found.hasSource = m_definitionDocumentsByIdentifier.Get(key, found.source);
}

// Example: a node with two leaves, one of them removed, ends with kept 2 and m_removed 1; if the
// node itself then goes, m_removed becomes 3.
void TORVEBOMRefLinkWalk::FinishChild(Frame& parent, TORVEBOMChildObject* child, TORVEBOMDocumentObject* document,
                                      long long size) {
  if (!IsToBeRemoved(child, document)) {
    parent.kept += size;
  } else {
    m_removed += size;
    // The parent's slot holds it; a count above one means someone else does too.
    if (child->GetReferenceCount() > 1) m_removedHeldChildren.Add(TORVEBOMChildObjectHandle(child));
    // This may free the child, so it is not touched afterwards.
    parent.node->RemoveChildAt(parent.index);
    // With the step below, the index stays put: with children A, B, C and B removed at 1, it goes
    // to 0 and back to 1, where C now stands, and count is 2.
    --parent.index;
    --parent.count;
  }
  ++parent.index;
}

// check/internal/TORVEBOMPruningRule.cpp re-applies this rule to say why; change both together.
bool TORVEBOMRefLinkWalk::IsToBeRemoved(TORVEBOMChildObject* child, TORVEBOMDocumentObject* document) {
  if (TORVEBOMOptionDoc::_enableMissingComponentsData || document == nullptr) return false;
  if (document->GetIsFilePathMissing()) return true;
  int grandchildren = 0;
  child->GetChildCount(grandchildren);
  // The count is read after the subtree is done, so an assembly that lost all its children is
  // tested like a leaf. The file is asked for last, when nothing else has decided.
  return grandchildren == 0 && !FileExists(document);
}

// Answers are remembered by document pointer, so a path changed during the pass would not be
// noticed.
bool TORVEBOMRefLinkWalk::FileExists(TORVEBOMDocumentObject* document) {
  auto known = m_fileExists.find(document);
  if (known != m_fileExists.end()) return known->second;
  TORVString text;
  document->GetFilePath(text);
  // Only the file system's metadata is asked; nothing at the path is opened.
  bool exists = TORVFilePath(text, false).ResolveAgainst(m_eBomFile, false).DoesFileExist();
  m_fileExists.emplace(document, exists);
  return exists;
}
