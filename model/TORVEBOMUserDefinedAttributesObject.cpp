/*
 * Keeps a name and a list of property pointers that is filled by appending, read by index and
 * deleted with the set.
 */
#include "model/TORVEBOMUserDefinedAttributesObject.h"

#include "model/internal/TORVEBOMOwnedPointers.h"

TORVEBOMUserDefinedAttributesObject::TORVEBOMUserDefinedAttributesObject(TORVString& name)
    : TORVObject("TORVEBOMUserDefinedAttributesObject"), m_name(name) {}

TORVEBOMUserDefinedAttributesObject::~TORVEBOMUserDefinedAttributesObject() {
  // The helper takes an array of lists; a property added twice is still deleted once, because
  // repeated slots are nulled before the first delete.
  TORVDynamicArray<TORVProperty*>* lists[] = {&m_properties};
  TORVEBOMDeleteEachOnce(lists, 1);
}

TORVString TORVEBOMUserDefinedAttributesObject::GetName() { return m_name; }

void TORVEBOMUserDefinedAttributesObject::AddToPropertyArray(TORVProperty*& property) { m_properties.Add(property); }

int TORVEBOMUserDefinedAttributesObject::GetNumberOfProperties() { return m_properties.GetCount(); }

TORVProperty* TORVEBOMUserDefinedAttributesObject::GetPropertyAt(int index) {
  // Null here means a bad index, but a valid slot may hold null too.
  TORVProperty* const* slot = m_properties.At(index);
  return slot == nullptr ? nullptr : *slot;
}
