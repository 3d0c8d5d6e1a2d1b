#pragma once
#include <unordered_map>
#include <vector>

#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"

class TORVEBOMChildObject;
class TORVEBOMDocumentObject;
class TORVEBOMReferenceObject;

// The reference-link pass over one subtree, with an explicit stack: depth-first in
// index order, a node's links set before its children are visited, a child tested
// for removal only after its own subtree is done. Reads the model root's maps; owns
// nothing. Internal to the product library.
class TORVEBOMRefLinkWalk {
 public:
  using DocumentMap = TORVHashMap<TORVEBOMDocumentObjectHandle>;
  using ReferenceMap = TORVHashMap<TORVEBOMReferenceObject*>;

  TORVEBOMRefLinkWalk(DocumentMap& documentsByIdentifier, DocumentMap& definitionDocumentsByIdentifier,
                      ReferenceMap& referencesByIdentifier, DocumentMap& documentsByName, TORVFilePath& eBomFile,
                      TORVDynamicArray<TORVEBOMChildObjectHandle>& removedHeldChildren);

  // 0x100000b when `top` is empty; otherwise the first 0x100000b met in the
  // subtree, or 0. 0x1000001 when memory ran out (the walk then stops part way).
  TORVResult Run(TORVEBOMChildObjectHandle& top);
  // The children that Run removed, each with the subtree it took along.
  long long GetRemovedCount() const noexcept { return m_removed; }

 private:
  // Plain pointers: a node on the stack is held by its parent's slot (the top one by
  // the caller), and a parent changes its children only after the child's frame is
  // gone.
  struct Frame {
    TORVEBOMChildObject* node;
    TORVEBOMChildObject* current;  // the child being walked below
    int count;                     // read on entry; lowered by removals
    int index;
    TORVResult result;
    // The document the node's RefLink id names (held by the maps), for the removal
    // test once its subtree is done: the id is looked up once per node.
    TORVEBOMDocumentObject* document;
    // The node and what is left below it so far.
    long long kept;
  };

  TORVResult Walk(TORVEBOMChildObjectHandle& top);
  // Reads the child count, sets the node's links, then puts it on the stack.
  void Push(TORVEBOMChildObject* child);
  // Sets the links; answers the document found for the RefLink id (null for none).
  TORVEBOMDocumentObject* Bind(TORVEBOMChildObject* child, int childCount);
  void FinishChild(Frame& parent, TORVEBOMChildObject* child, TORVEBOMDocumentObject* document, long long size);
  bool IsToBeRemoved(TORVEBOMChildObject* child, TORVEBOMDocumentObject* document);
  TORVEBOMDocumentObject* DocumentFor(const TORVString& key);

  // What the model root's maps answer for one RefLink id.
  struct Found {
    TORVEBOMReferenceObject* reference = nullptr;
    bool hasReference = false;
    TORVEBOMDocumentObjectHandle document;
    bool hasDocument = false;
    TORVEBOMDocumentObjectHandle source;
    bool hasSource = false;
  };
  // The maps' answers for `key`, asked once per distinct id (a million children name
  // a few thousand): the maps do not change during the pass. Past kMostRemembered ids
  // the answers are looked up each time.
  const Found& Lookup(const TORVString& key);
  void LookUpInMaps(const TORVString& key, Found& found);
  bool FileExists(TORVEBOMDocumentObject* document);

  DocumentMap& m_documentsByIdentifier;
  DocumentMap& m_definitionDocumentsByIdentifier;
  ReferenceMap& m_referencesByIdentifier;
  DocumentMap& m_documentsByName;
  TORVFilePath& m_eBomFile;
  // Where removed children that someone else still holds are recorded.
  TORVDynamicArray<TORVEBOMChildObjectHandle>& m_removedHeldChildren;
  TORVDynamicArray<Frame> m_stack;
  long long m_removed = 0;
  // The RefLink id being looked up, one text for the whole pass so that its block is
  // taken once.
  TORVString m_key;
  static constexpr int kMostRemembered = 1 << 16;
  TORVHashMap<int> m_foundIndex{64, false};
  std::vector<Found, TORVAllocator<Found>> m_found;
  Found m_uncached;
  // Many leaves share one document: its file is asked for once per pass.
  std::unordered_map<const TORVEBOMDocumentObject*, bool, std::hash<const TORVEBOMDocumentObject*>,
                     std::equal_to<const TORVEBOMDocumentObject*>,
                     TORVAllocator<std::pair<const TORVEBOMDocumentObject* const, bool>>>
      m_fileExists;
};
