#pragma once
#include "TORVEBOMExport.h"
#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "registry/TORVEBOMReplacedRoot.h"

class TORVEBOMDocumentObject;
class TORVEBOMReferenceObject;
class TORVEBOMRepObject;

// The root of one model read from an E-BOM file: the root document, and documents
// and references registered under their keys (the first registration under a key
// wins). It holds documents through handles and owns every reference handed to
// AddReference, registered or not. Destroying it first clears the reference and
// document links of every child it can reach, so that link cycles are freed and a
// child a caller still holds answers "no reference" (a child the link pass removed
// while a caller held it is kept until then for that); then it deletes the references.
class TORVEBOM_EXPORT TORVEBOMObject : public TORVObject {
 public:
  TORVEBOMObject();
  ~TORVEBOMObject() override;

  // 0x100000b for an empty handle, 0x1000001 when a root is already set (the first
  // stays), else 0.
  TORVResult SetRootDocument(const TORVEBOMDocumentObjectHandle& document);
  // Copies the root into `document` (empty when none); 0, or 0x1000001 without one.
  TORVResult GetRootDocument(TORVEBOMDocumentObjectHandle& document);
  // Registers under identifier, name and (definition only) identifier again;
  // 0x100000b for an empty handle, else 0 whether or not a key was new.
  TORVResult AddDefinitionDocument(TORVEBOMDocumentObjectHandle& document);
  TORVResult AddReferenceDocument(TORVEBOMDocumentObjectHandle& document);
  // Owns `reference` from now on. It is registered when its identifier is not empty
  // and not registered yet; otherwise only kept, to be deleted with the model. Null
  // is ignored.
  void AddReference(TORVEBOMReferenceObject* reference);
  // `reference` receives the registered reference (still owned here); untouched when
  // none is registered under `identifier`.
  void GetReference(TORVString& identifier, TORVEBOMReferenceObject*& reference);

  // Appends every registered document once (definition and reference documents that
  // went into at least one of the three maps; never the root) and every registered
  // reference (still owned here), in the order they were registered, which is the
  // order of the file: for walkers that must also reach what no link leads to, and
  // for writers, since that order decides which document wins a key. False when
  // memory ran out (the list is then incomplete).
  bool GetRegisteredDocuments(TORVDynamicArray<TORVEBOMDocumentObjectHandle>& documents) const;
  bool GetRegisteredReferences(TORVDynamicArray<TORVEBOMReferenceObject*>& references) const;

  // Binds every child under the root assembly to the reference, document and
  // definition document of its RefLink id, and removes children whose document is
  // marked missing or (leaves) whose file is not found relative to `filePath`, the
  // E-BOM file, unless TORVEBOMOptionDoc::_enableMissingComponentsData is set. Files
  // are only tested for existence. 0x100000a without root document or root assembly.
  TORVResult ResolveRefLinks(TORVFilePath& filePath);
  // The instances that ResolveRefLinks removed, each with its subtree, over every
  // call: what a reading that drops missing components leaves out.
  long long GetRemovedChildCount() const noexcept { return _removedChildCount; }
  // Binds each representation of each registered reference to the document named by
  // its identifier, else by its shape id. Always 0.
  TORVResult ResolveShapeLinks();

  // Elements and attributes of the file that the reader does not take, counted per
  // name ("Extra" for an element, "Child@Extra" for an attribute), in the order first
  // met: what a writer of this model cannot carry.
  void NoteUnreadName(const TORVString& name);
  int GetUnreadNameCount() const noexcept { return _unreadNames.GetCount(); }
  // `name` and `count` receive the entry at `index`; false (untouched) outside 0 ... count-1.
  bool GetUnreadName(int index, TORVString& name, long long& count) const;

  // The Root elements that replaced an earlier root assembly while the file was read,
  // in file order (the reader records them; the model keeps the last Root).
  void AddReplacedRoot(const TORVEBOMReplacedRoot& replaced);
  int GetReplacedRootCount() const noexcept { return _replacedRoots.GetCount(); }
  // `replaced` receives the record at `index`; false (untouched) outside 0 ... count-1.
  bool GetReplacedRoot(int index, TORVEBOMReplacedRoot& replaced) const;

 private:
  TORVEBOMObject(TORVEBOMObject&);
  TORVEBOMObject& operator=(const TORVEBOMObject&);

  // The pass over `child` and its subtree, without recursion; 0x100000b when the
  // handle is empty.
  TORVResult ResolveRefLinks(TORVEBOMChildObjectHandle& child, TORVFilePath& filePath);
  // 0x100000b for null, else 0 whether or not a document was found.
  TORVResult ResolveShapeLinks(TORVEBOMRepObject* rep);
  bool FindDocument(const TORVString& key, TORVEBOMDocumentObjectHandle& out);
  void ClearLinksOfReachableChildren();
  void DeleteReferences();
  // AddDefinitionDocument and AddReferenceDocument; `definition` adds the third map.
  TORVResult AddDocument(TORVEBOMDocumentObjectHandle& document, bool definition);

  TORVEBOMDocumentObjectHandle _rootDocument;
  TORVHashMap<TORVEBOMDocumentObjectHandle> _documentsByIdentifier;
  TORVHashMap<TORVEBOMDocumentObjectHandle> _definitionDocumentsByIdentifier;
  TORVHashMap<TORVEBOMReferenceObject*> _referencesByIdentifier;
  TORVHashMap<TORVEBOMDocumentObjectHandle> _documentsByName;
  // References handed over but not registered (empty or known identifier).
  TORVDynamicArray<TORVEBOMReferenceObject*> _unregisteredReferences;
  // Children that ResolveRefLinks removed while someone else still held them: kept
  // until this model goes, so that their links to it can be cleared then.
  TORVDynamicArray<TORVEBOMChildObjectHandle> _removedHeldChildren;
  // The registered documents and references in the order they went into the maps;
  // the maps keep them alive.
  TORVDynamicArray<TORVEBOMDocumentObject*> _documentsInOrder;
  TORVDynamicArray<TORVEBOMReferenceObject*> _referencesInOrder;
  bool _orderComplete = true;
  TORVDynamicArray<TORVEBOMReplacedRoot> _replacedRoots;
  long long _removedChildCount = 0;
  TORVDynamicArray<TORVString> _unreadNames;
  TORVDynamicArray<long long> _unreadCounts;
  TORVHashMap<int> _unreadIndex{16, false};
};
