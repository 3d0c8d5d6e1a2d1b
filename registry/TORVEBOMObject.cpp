/*
 * Keeps the documents and references of one E-BOM model in lookup maps and, after reading, uses
 * those maps to turn textual ids into links. Registration has to come first: both resolving passes
 * search only what the maps hold at that moment. Two arrays beside the maps remember the order of
 * registration, and one flag, shared by both, records that an entry could not be appended. The
 * destructor collects children from the root, the maps, the unregistered references and the
 * removed children, has their links cleared, and only then deletes the references.
 */
#include "registry/TORVEBOMObject.h"

#include <new>

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/internal/TORVEBOMOwnedPointers.h"
#include "model/TORVEBOMReferenceObject.h"
#include "model/TORVEBOMRepObject.h"
#include "registry/internal/TORVEBOMLinkClearWalk.h"
#include "registry/internal/TORVEBOMRefLinkWalk.h"

namespace {
constexpr int kMapCapacity = 12;
}

TORVEBOMObject::TORVEBOMObject()
    : TORVObject("TORVEBOMObject"),
      _documentsByIdentifier(kMapCapacity, true),
      _definitionDocumentsByIdentifier(kMapCapacity, true),
      _referencesByIdentifier(kMapCapacity, true),
      _documentsByName(kMapCapacity, true) {}

TORVEBOMObject::~TORVEBOMObject() {
  // Must run while the references are still alive, because the walk's starting points are read out
  // of them: definition child, source document and the documents of both representations.
  ClearLinksOfReachableChildren();
  DeleteReferences();
  // The map and the order list still hold the raw pointers just deleted, so both are emptied
  // before anything can follow one.
  _referencesByIdentifier.Clear();
  _referencesInOrder.Clear();
  _documentsInOrder.Clear();
  _removedHeldChildren.Clear();
}

// The index maps a name to its position in two parallel arrays, so a repeated name costs one
// lookup. Noting "Extra", "Child@Extra", "Extra" leaves those two names in that order with the
// counts 2 and 1.
void TORVEBOMObject::NoteUnreadName(const TORVString& name) {
  int* index = _unreadIndex.Find(name);
  if (index != nullptr) {
    ++_unreadCounts[*index];
    return;
  }
  // Out of memory, a name goes uncounted; the reading goes on.
  if (!_unreadNames.Add(name)) return;
  // Undoes a half-made entry so that both arrays keep equal lengths. With three names before, a
  // failed count leaves 4 names and 3 counts, and dropping the name is enough; a failed index
  // entry leaves 4 and 4, so the count has to go as well.
  if (!_unreadCounts.Add(1) || !_unreadIndex.Add(name, _unreadNames.GetCount() - 1)) {
    _unreadNames.RemoveAt(_unreadNames.GetCount() - 1);
    if (_unreadCounts.GetCount() > _unreadNames.GetCount()) _unreadCounts.RemoveAt(_unreadCounts.GetCount() - 1);
  }
}

bool TORVEBOMObject::GetUnreadName(int index, TORVString& name, long long& count) const {
  if (index < 0 || index >= _unreadNames.GetCount()) return false;
  name = _unreadNames[index];
  count = _unreadCounts[index];
  return true;
}

void TORVEBOMObject::AddReplacedRoot(const TORVEBOMReplacedRoot& replaced) { _replacedRoots.Add(replaced); }

bool TORVEBOMObject::GetReplacedRoot(int index, TORVEBOMReplacedRoot& replaced) const {
  return _replacedRoots.Get(index, replaced);
}

TORVResult TORVEBOMObject::SetRootDocument(const TORVEBOMDocumentObjectHandle& document) {
  if (!document.IsValid()) return TORV_E_INVALIDARG;
  if (_rootDocument.IsValid()) return TORV_E_NOTDONE;
  _rootDocument = document;
  return TORV_S_OK;
}

TORVResult TORVEBOMObject::GetRootDocument(TORVEBOMDocumentObjectHandle& document) {
  document = _rootDocument;
  return _rootDocument.IsValid() ? TORV_S_OK : TORV_E_NOTDONE;
}

TORVResult TORVEBOMObject::AddDefinitionDocument(TORVEBOMDocumentObjectHandle& document) {
  return AddDocument(document, true);
}

TORVResult TORVEBOMObject::AddReferenceDocument(TORVEBOMDocumentObjectHandle& document) {
  return AddDocument(document, false);
}

// One call appends at most one entry to the order list, however many maps took the document. If
// its identifier is already taken but its name is new, it is found by name only and still counts
// as registered.
TORVResult TORVEBOMObject::AddDocument(TORVEBOMDocumentObjectHandle& document, bool definition) {
  if (!document.IsValid()) return TORV_E_INVALIDARG;
  TORVString identifier;
  TORVString name;
  document->GetIdentifier(identifier);
  document->GetName(name);
  bool registered = _documentsByIdentifier.Add(identifier, document);
  // Add stands to the left of || so that it runs even when an earlier map already accepted the
  // document; the other way round, short-circuiting would skip this map.
  registered = _documentsByName.Add(name, document) || registered;
  if (definition) registered = _definitionDocumentsByIdentifier.Add(identifier, document) || registered;
  // The document stays registered when the append fails; only the order list lacks it. The flag is
  // not set back afterwards, so both list getters answer false from then on.
  if (registered && !_documentsInOrder.Add(document)) _orderComplete = false;
  return TORV_S_OK;
}

void TORVEBOMObject::AddReference(TORVEBOMReferenceObject* reference) {
  if (reference == nullptr) return;
  TORVString identifier;
  reference->GetIdentifier(identifier);
  if (!identifier.isEmpty()) {
    if (_referencesByIdentifier.Add(identifier, reference)) {
      if (!_referencesInOrder.Add(reference)) _orderComplete = false;
      return;
    }
    // Add refused, so the pointer under this key decides: the same reference handed over again is
    // already owned through the map, while a different one falls through to the unregistered list.
    TORVEBOMReferenceObject* registered = nullptr;
    if (_referencesByIdentifier.Get(identifier, registered) && registered == reference) return;
  }
  // Kept only to be deleted with the model; a pointer handed over twice is still
  // deleted once.
  _unregisteredReferences.Add(reference);
}

void TORVEBOMObject::GetReference(TORVString& identifier, TORVEBOMReferenceObject*& reference) {
  _referencesByIdentifier.Get(identifier, reference);
}

bool TORVEBOMObject::GetRegisteredDocuments(TORVDynamicArray<TORVEBOMDocumentObjectHandle>& documents) const {
  for (TORVEBOMDocumentObject* document : _documentsInOrder)
    if (!documents.Add(TORVEBOMDocumentObjectHandle(document))) return false;
  // Can be false although every append above succeeded, when an earlier registration failed to
  // enter the order lists.
  return _orderComplete;
}

bool TORVEBOMObject::GetRegisteredReferences(TORVDynamicArray<TORVEBOMReferenceObject*>& references) const {
  for (TORVEBOMReferenceObject* reference : _referencesInOrder)
    if (!references.Add(reference)) return false;
  return _orderComplete;
}

TORVResult TORVEBOMObject::ResolveRefLinks(TORVFilePath& filePath) {
  if (!_rootDocument.IsValid()) return TORV_E_NOTREADY;
  TORVEBOMChildObjectHandle rootAssembly;
  _rootDocument->GetRootAssembly(rootAssembly);
  if (!rootAssembly.IsValid()) return TORV_E_NOTREADY;
  return ResolveRefLinks(rootAssembly, filePath);
}

TORVResult TORVEBOMObject::ResolveRefLinks(TORVEBOMChildObjectHandle& child, TORVFilePath& filePath) {
  TORVEBOMRefLinkWalk walk(_documentsByIdentifier, _definitionDocumentsByIdentifier, _referencesByIdentifier,
                           _documentsByName, filePath, _removedHeldChildren);
  const TORVResult result = walk.Run(child);
  // Each call builds its own walk, so its count is added to the total: 3 removed, then 2, gives 5.
  // This happens before the result is returned, so removals made ahead of a failure count too.
  _removedChildCount += walk.GetRemovedCount();
  return result;
}

TORVResult TORVEBOMObject::ResolveShapeLinks() {
  _referencesByIdentifier.ForEach([this](const TORVString&, TORVEBOMReferenceObject*& reference) {
    if (reference == nullptr) return;
    TORVEBOMRepObject* rep = nullptr;
    reference->GetLightRep(rep);
    if (rep != nullptr) ResolveShapeLinks(rep);
    // Reset so that the light representation cannot be taken for the detailed one if the next call
    // leaves its argument untouched.
    rep = nullptr;
    reference->GetDetailedRep(rep);
    if (rep != nullptr) ResolveShapeLinks(rep);
  });
  return TORV_S_OK;
}

TORVResult TORVEBOMObject::ResolveShapeLinks(TORVEBOMRepObject* rep) {
  if (rep == nullptr) return TORV_E_INVALIDARG;
  TORVString identifier;
  rep->GetIdentifier(identifier);
  TORVEBOMDocumentObjectHandle document;
  // The identifier is tried against both maps before the shape id is looked at, so a document
  // whose name equals the identifier wins over one whose identifier equals the shape id. With no
  // match, the representation keeps the document it had.
  bool found = FindDocument(identifier, document);
  if (!found) {
    TORVString shapeId;
    rep->GetShapeId(shapeId);
    found = FindDocument(shapeId, document);
  }
  if (found && document.IsValid()) rep->SetShapeDocument(document);
  return TORV_S_OK;
}

bool TORVEBOMObject::FindDocument(const TORVString& key, TORVEBOMDocumentObjectHandle& out) {
  return _documentsByIdentifier.Get(key, out) || _documentsByName.Get(key, out);
}

// Children hold documents through handles and documents hold their root assemblies,
// so links can form cycles of counts; children also borrow references that are
// about to be deleted. Every child reachable from the model loses its reference,
// document and source-document links here, each child once.
void TORVEBOMObject::ClearLinksOfReachableChildren() {
  // Handles, so that releasing a document during the walk cannot destroy a start.
  // A few per document and reference, not one per child.
  TORVDynamicArray<TORVEBOMChildObjectHandle> starts;
  // Throwing on a failed append leaves all the nested lambdas and ForEach loops at once, for the
  // single catch below.
  auto add = [&starts](const TORVEBOMChildObjectHandle& child) {
    if (child.IsValid() && !starts.Add(child)) throw std::bad_alloc();
  };
  auto addRootOf = [&add](TORVEBOMDocumentObjectHandle& document) {
    if (!document.IsValid()) return;
    TORVEBOMChildObjectHandle rootAssembly;
    document->GetRootAssembly(rootAssembly);
    add(rootAssembly);
  };
  auto addFromReference = [&](TORVEBOMReferenceObject* reference) {
    if (reference == nullptr) return;
    TORVEBOMChildObjectHandle definition;
    reference->GetDefinitionChild(definition);
    add(definition);
    TORVEBOMDocumentObjectHandle document;
    reference->GetSourceDocument(document);
    addRootOf(document);
    TORVEBOMRepObject* reps[2] = {nullptr, nullptr};
    reference->GetLightRep(reps[0]);
    reference->GetDetailedRep(reps[1]);
    for (TORVEBOMRepObject* rep : reps) {
      if (rep == nullptr) continue;
      rep->GetShapeDocument(document);
      addRootOf(document);
    }
  };

  // The exception must not get past this function: it runs inside the destructor, where an
  // escaping exception would end the program.
  try {
    addRootOf(_rootDocument);
    auto addDocuments = [&](const TORVString&, TORVEBOMDocumentObjectHandle& document) { addRootOf(document); };
    _documentsByIdentifier.ForEach(addDocuments);
    _definitionDocumentsByIdentifier.ForEach(addDocuments);
    _documentsByName.ForEach(addDocuments);
    _referencesByIdentifier.ForEach(
        [&](const TORVString&, TORVEBOMReferenceObject*& reference) { addFromReference(reference); });
    for (TORVEBOMReferenceObject* reference : _unregisteredReferences) addFromReference(reference);
    for (TORVEBOMChildObjectHandle& child : _removedHeldChildren) add(child);
  } catch (const std::bad_alloc&) {
    // Out of memory: the starts found so far are still walked.
  }
  TORVEBOMLinkClearWalk().Run(starts);
}

void TORVEBOMObject::DeleteReferences() {
  TORVDynamicArray<TORVEBOMReferenceObject*> registered;
  _referencesByIdentifier.ForEach(
      [&registered](const TORVString&, TORVEBOMReferenceObject*& reference) { registered.Add(reference); });
  // Each once, even one handed over twice or registered under two identifiers.
  TORVDynamicArray<TORVEBOMReferenceObject*>* lists[] = {&registered, &_unregisteredReferences};
  TORVEBOMDeleteEachOnce(lists, 2);
}
