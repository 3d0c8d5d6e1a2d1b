/*
 * Keeps the attributes and the doc link of an issued-from record and prints them. Both are held by
 * raw pointer; a link that SetDocLink replaces moves to a list, so pointers handed out by
 * GetDocLink outlive the change and end with the record.
 */
#include "model/TORVEBOMIssuedFromObject.h"

#include <cstdio>

#include "model/TORVEBOMAttributeObject.h"
#include "model/TORVEBOMDocLinkObject.h"
#include "model/internal/TORVEBOMOwnedPointers.h"

TORVEBOMIssuedFromObject::TORVEBOMIssuedFromObject() : TORVObject("TORVEBOMIssuedFromObject"), m_docLink(nullptr) {}

TORVEBOMIssuedFromObject::~TORVEBOMIssuedFromObject() {
  ClearAttributes();
  delete m_docLink;
  TORVDynamicArray<TORVEBOMDocLinkObject*>* replaced[] = {&m_replacedDocLinks};
  TORVEBOMDeleteEachOnce(replaced, 1);
}

void TORVEBOMIssuedFromObject::AddAttribute(TORVEBOMAttributeObject* attribute) { m_attributes.Add(attribute); }

void TORVEBOMIssuedFromObject::ClearAttributes() {
  TORVDynamicArray<TORVEBOMAttributeObject*>* lists[] = {&m_attributes};
  TORVEBOMDeleteEachOnce(lists, 1);
}

int TORVEBOMIssuedFromObject::GetAttributeCnt() const { return m_attributes.GetCount(); }

void TORVEBOMIssuedFromObject::GetAttribute(int index, TORVEBOMAttributeObject*& out) const {
  TORVEBOMAttributeObject* const* slot = m_attributes.At(index);
  // Null has two meanings: the index is outside the list, or a null was added at that place.
  // GetAttributeCnt tells them apart.
  out = slot == nullptr ? nullptr : *slot;
}

void TORVEBOMIssuedFromObject::GetDocLink(TORVEBOMDocLinkObject*& out) const { out = m_docLink; }

void TORVEBOMIssuedFromObject::SetDocLink(TORVEBOMDocLinkObject* docLink) {
  if (docLink == m_docLink) return;
  // A link that was replaced earlier and now returns must leave the list; otherwise the destructor
  // would delete it both as the current link and as a listed one.
  for (int i = 0; i < m_replacedDocLinks.GetCount(); ++i) {
    if (m_replacedDocLinks[i] == docLink) {
      m_replacedDocLinks.RemoveAt(i);
      break;
    }
  }
  if (m_docLink != nullptr) m_replacedDocLinks.Add(m_docLink);
  m_docLink = docLink;
}

void TORVEBOMIssuedFromObject::Print() {
  std::fputs("IssuedFrom\n", stdout);
  if (m_docLink != nullptr) m_docLink->Print();
  // AddAttribute accepts null, so the entries have to be tested.
  for (TORVEBOMAttributeObject* attribute : m_attributes)
    if (attribute != nullptr) attribute->Print();
  std::fputs("End IssuedFrom\n", stdout);
}
