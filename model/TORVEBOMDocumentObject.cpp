/*
 * Holds the data of one document and answers from it. The issued-from records and the property
 * sets are raw pointers that the destructor deletes, while the root assembly is counted and is let
 * go through a release queue. The role queries store nothing: they look at the root and the
 * current record on each call, so setting either one changes the role at once. The property set
 * calls pass straight on to m_propertySets.
 */
#include "model/TORVEBOMDocumentObject.h"

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMIssuedFromObject.h"
#include "model/internal/TORVEBOMOwnedPointers.h"
#include "model/internal/TORVEBOMReleaseQueue.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"

TORVEBOMDocumentObject::TORVEBOMDocumentObject()
    : TORVObject("TORVEBOMDocumentObject"), m_filePathMissing(false), m_issuedFrom(nullptr) {}

TORVEBOMDocumentObject::~TORVEBOMDocumentObject() {
  // A record is either current or in m_replacedIssuedFrom, not both: SetIssuedFrom keeps it so.
  // This delete and the pass over the list therefore cannot meet the same record.
  delete m_issuedFrom;
  TORVDynamicArray<TORVEBOMIssuedFromObject*>* replaced[] = {&m_replacedIssuedFrom};
  TORVEBOMDeleteEachOnce(replaced, 1);
  m_propertySets.DeleteSets();
  // Through the queue, so that a deep structure below is freed without recursion.
  TORVEBOMReleaseQueue queue;
  queue.Defer(m_rootAssembly);
}

void TORVEBOMDocumentObject::GetName(TORVString& out) { out = m_name; }
void TORVEBOMDocumentObject::SetName(TORVString& value) { m_name = value; }
void TORVEBOMDocumentObject::GetType(TORVString& out) { out = m_type; }
void TORVEBOMDocumentObject::SetType(TORVString& value) { m_type = value; }
void TORVEBOMDocumentObject::GetFilePath(TORVString& out) { out = m_filePath; }
void TORVEBOMDocumentObject::SetFilePath(TORVString& value) { m_filePath = value; }
void TORVEBOMDocumentObject::GetIdentifier(TORVString& out) { out = m_identifier; }
void TORVEBOMDocumentObject::SetIdentifier(TORVString& value) { m_identifier = value; }
void TORVEBOMDocumentObject::GetSourceUuid(TORVString& out) { out = m_sourceUuid; }
void TORVEBOMDocumentObject::SetSourceUuid(TORVString& value) { m_sourceUuid = value; }

void TORVEBOMDocumentObject::SetFilePathMissing(TORVString& value) {
  m_filePathMissing = value.compareToIgnoreCase(TORVString(u"True")) == 0;
}

bool TORVEBOMDocumentObject::GetIsFilePathMissing() { return m_filePathMissing; }

void TORVEBOMDocumentObject::GetRootAssembly(TORVEBOMChildObjectHandle& out) { out = m_rootAssembly; }

void TORVEBOMDocumentObject::SetRootAssembly(const TORVEBOMChildObjectHandle& child) {
  // Keep the old root until the new one is in place, then let it go through the
  // queue: its subtree may be deep, and it may even hold this document.
  TORVReferenceHandle old(m_rootAssembly);
  // `old` still counts the former root here, so this assignment cannot destroy it. `child` may
  // also refer to a handle stored inside the old subtree, and it is read while that subtree is
  // alive.
  m_rootAssembly = child;
  TORVEBOMReleaseQueue queue;
  // Must stay the last step: once the old root goes, this document may go with it, so no member
  // may be used afterwards.
  queue.Defer(old);
}

void TORVEBOMDocumentObject::GetIssuedFrom(TORVEBOMIssuedFromObject*& out) { out = m_issuedFrom; }

void TORVEBOMDocumentObject::SetIssuedFrom(TORVEBOMIssuedFromObject* issuedFrom) {
  // Without this return the current record would be listed as replaced and stay current too, and
  // the destructor would delete it twice.
  if (issuedFrom == m_issuedFrom) return;
  // A replaced record may come back, and then has to leave the list before it becomes current.
  // Setting A, B, A in turn gives: A current; B current with A listed; A current with B listed.
  for (int i = 0; i < m_replacedIssuedFrom.GetCount(); ++i) {
    if (m_replacedIssuedFrom[i] == issuedFrom) {
      m_replacedIssuedFrom.RemoveAt(i);
      break;
    }
  }
  // Null is not listed. Passing null as the new record only sets the current one aside, which ends
  // the reference role.
  if (m_issuedFrom != nullptr) m_replacedIssuedFrom.Add(m_issuedFrom);
  m_issuedFrom = issuedFrom;
}

// Root and reference do not exclude each other: a document with a root assembly and a record
// answers true to both, and false to IsDefinition.
bool TORVEBOMDocumentObject::IsRoot() { return m_rootAssembly.IsValid(); }
bool TORVEBOMDocumentObject::IsReference() { return m_issuedFrom != nullptr; }
bool TORVEBOMDocumentObject::IsDefinition() { return m_issuedFrom == nullptr && !m_rootAssembly.IsValid(); }
void TORVEBOMDocumentObject::Print() {}

// Adding a set does not make it the current one; that takes a separate call of SetCurrentSet.
void TORVEBOMDocumentObject::AddPropertySet(TORVEBOMUserDefinedAttributesObject*& set) { m_propertySets.AddSet(set); }

void TORVEBOMDocumentObject::AddBIMPropertySet(TORVEBOMUserDefinedAttributesObject*& set) {
  m_propertySets.AddBIMSet(set);
}

int TORVEBOMDocumentObject::GetNumberOfPropertySets() { return m_propertySets.GetSetCount(); }
int TORVEBOMDocumentObject::GetNumberOfBIMPropertySets() const { return m_propertySets.GetBIMSetCount(); }

TORVEBOMUserDefinedAttributesObject* TORVEBOMDocumentObject::GetPropertySetAt(int index) {
  return m_propertySets.GetSetAt(index);
}

TORVEBOMUserDefinedAttributesObject* TORVEBOMDocumentObject::GetBIMPropertySetAt(int index) const {
  return m_propertySets.GetBIMSetAt(index);
}

TORVEBOMUserDefinedAttributesObject* TORVEBOMDocumentObject::GetCurrentSet() { return m_propertySets.GetCurrentSet(); }

void TORVEBOMDocumentObject::SetCurrentSet(TORVEBOMUserDefinedAttributesObject*& set) {
  m_propertySets.SetCurrentSet(set);
}

TORVString TORVEBOMDocumentObject::GetBIMElementType() const {
  const TORVString entityType(u"EntityType");
  const TORVString mainType(u"MainType");
  for (int s = 0; s < m_propertySets.GetBIMSetCount(); ++s) {
    TORVEBOMUserDefinedAttributesObject* set = m_propertySets.GetBIMSetAt(s);
    // Null entries are possible, as AddBIMPropertySet does not filter them. A set with the right
    // name but no "MainType" does not end the search: later sets of that name are tried too.
    if (set == nullptr || !set->GetName().equals(entityType)) continue;
    for (int p = 0; p < set->GetNumberOfProperties(); ++p) {
      TORVProperty* property = set->GetPropertyAt(p);
      if (property == nullptr) continue;
      TORVString name;
      TORVString value;
      int valueType = 0;
      property->GetData(name, value, valueType);
      // The first match ends the search even when its value is empty, so an empty result does not
      // prove that the property is absent. A value "Wall" comes back as "WALL".
      if (name.equals(mainType)) return value.toUpper();
    }
  }
  return TORVString();
}
