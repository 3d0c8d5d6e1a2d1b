/*
 * Frees both lists in one call, so that a set added to both is deleted only once.
 */
#include "model/TORVEBOMPropertySetLists.h"

#include "model/internal/TORVEBOMOwnedPointers.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"

void TORVEBOMPropertySetLists::DeleteSets() {
  TORVDynamicArray<TORVEBOMUserDefinedAttributesObject*>* lists[] = {&m_sets, &m_bimSets};
  TORVEBOMDeleteEachOnce(lists, 2);
  // It may point to a set just deleted.
  m_current = nullptr;
}
