/*
 * Sorts representations by name into two slots and keeps the first definition child proposed.
 * AddRep picks the slot and Keep makes the exchange, so that each representation kept is in a slot
 * or in m_replacedReps, but not in both. The destructor depends on that: ClearReps deletes the
 * slots and then the list, before the two handles go to a release queue.
 */
#include "model/TORVEBOMReferenceObject.h"

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/internal/TORVEBOMOwnedPointers.h"
#include "model/internal/TORVEBOMReleaseQueue.h"
#include "model/TORVEBOMRepObject.h"

TORVEBOMReferenceObject::TORVEBOMReferenceObject()
    : TORVObject("TORVEBOMReferenceObject"), m_detailedRep(nullptr), m_lightRep(nullptr) {}

TORVEBOMReferenceObject::~TORVEBOMReferenceObject() {
  ClearReps();
  TORVEBOMReleaseQueue queue;
  queue.Defer(m_sourceDocument);
  queue.Defer(m_definitionChild);
}

void TORVEBOMReferenceObject::GetName(TORVString& out) { out = m_name; }
void TORVEBOMReferenceObject::SetName(TORVString& value) { m_name = value; }
void TORVEBOMReferenceObject::GetIdentifier(TORVString& out) { out = m_identifier; }
void TORVEBOMReferenceObject::SetIdentifier(TORVString& value) { m_identifier = value; }

void TORVEBOMReferenceObject::AddRep(TORVEBOMRepObject* rep) {
  if (rep == nullptr) return;
  TORVString name;
  // The name counts only at this moment. A representation renamed later stays in its slot, and
  // adding it again under the other name puts it in both slots.
  rep->GetName(name);
  if (name.equalsIgnoreCase(TORVString(u"DETAILED"))) {
    Keep(m_detailedRep, rep);
  } else if (name.equalsIgnoreCase(TORVString(u"LIGHT"))) {
    Keep(m_lightRep, rep);
  }
}

void TORVEBOMReferenceObject::Keep(TORVEBOMRepObject*& slot, TORVEBOMRepObject* rep) {
  TORVEBOMRepObject* old = slot;
  if (old == rep) return;
  // The slot has to change before the test at the end, which looks for the old one in both slots:
  // if it were still here, it would not be listed and its owner would be lost.
  slot = rep;
  // One that returns leaves the list. Adding light A, B, A ends with A in the slot and only B
  // listed.
  for (int i = 0; i < m_replacedReps.GetCount(); ++i) {
    if (m_replacedReps[i] == rep) {
      m_replacedReps.RemoveAt(i);
      break;
    }
  }
  // The old one stays owned unless the other slot still points to it.
  if (old != nullptr && old != m_detailedRep && old != m_lightRep) m_replacedReps.Add(old);
}

void TORVEBOMReferenceObject::ClearReps() {
  TORVEBOMRepObject* detailed = m_detailedRep;
  TORVEBOMRepObject* light = m_lightRep;
  m_detailedRep = nullptr;
  m_lightRep = nullptr;
  delete detailed;
  // One representation can fill both slots, and must then be deleted once.
  if (light != detailed) delete light;
  TORVDynamicArray<TORVEBOMRepObject*>* replaced[] = {&m_replacedReps};
  TORVEBOMDeleteEachOnce(replaced, 1);
}

void TORVEBOMReferenceObject::GetDetailedRep(TORVEBOMRepObject*& out) { out = m_detailedRep; }
void TORVEBOMReferenceObject::GetLightRep(TORVEBOMRepObject*& out) { out = m_lightRep; }

void TORVEBOMReferenceObject::ProposeDefinitionChild(const TORVEBOMChildObjectHandle& child) {
  // An empty `child` leaves the place open, so the next proposal can still take it.
  if (!m_definitionChild.IsValid()) m_definitionChild = child;
}

void TORVEBOMReferenceObject::GetDefinitionChild(TORVEBOMChildObjectHandle& out) { out = m_definitionChild; }
void TORVEBOMReferenceObject::GetSourceDocument(TORVEBOMDocumentObjectHandle& out) const { out = m_sourceDocument; }

void TORVEBOMReferenceObject::SetSourceDocument(const TORVEBOMDocumentObjectHandle& document) {
  m_sourceDocument = document;
}

void TORVEBOMReferenceObject::Print() {}
