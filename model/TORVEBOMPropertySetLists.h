#pragma once
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVMemoryManager.h"

class TORVEBOMUserDefinedAttributesObject;

// The property sets that a document or child carries: ordinary and BIM sets, owned,
// and the non-owning current set that the reader fills. Shared by the document and
// child classes: installed because their layout holds it, not meant for callers.
class TORVEBOMPropertySetLists : public TORVMemoryManaged {
 public:
  TORVEBOMPropertySetLists() noexcept = default;
  TORVEBOMPropertySetLists(const TORVEBOMPropertySetLists&) = delete;
  TORVEBOMPropertySetLists& operator=(const TORVEBOMPropertySetLists&) = delete;

  void AddSet(TORVEBOMUserDefinedAttributesObject* set) { m_sets.Add(set); }
  void AddBIMSet(TORVEBOMUserDefinedAttributesObject* set) { m_bimSets.Add(set); }
  int GetSetCount() const noexcept { return m_sets.GetCount(); }
  int GetBIMSetCount() const noexcept { return m_bimSets.GetCount(); }
  // Null for an index outside the list.
  TORVEBOMUserDefinedAttributesObject* GetSetAt(int index) const noexcept { return At(m_sets, index); }
  TORVEBOMUserDefinedAttributesObject* GetBIMSetAt(int index) const noexcept { return At(m_bimSets, index); }
  TORVEBOMUserDefinedAttributesObject* GetCurrentSet() const noexcept { return m_current; }
  void SetCurrentSet(TORVEBOMUserDefinedAttributesObject* set) noexcept { m_current = set; }

  // Deletes every set of both lists once (ordinary sets first, index order), empties
  // the lists and forgets the current set. The lists' memory goes with the object.
  void DeleteSets();

 private:
  static TORVEBOMUserDefinedAttributesObject* At(const TORVDynamicArray<TORVEBOMUserDefinedAttributesObject*>& list,
                                                 int index) noexcept {
    TORVEBOMUserDefinedAttributesObject* const* slot = list.At(index);
    return slot == nullptr ? nullptr : *slot;
  }

  TORVDynamicArray<TORVEBOMUserDefinedAttributesObject*> m_sets;
  TORVDynamicArray<TORVEBOMUserDefinedAttributesObject*> m_bimSets;
  TORVEBOMUserDefinedAttributesObject* m_current = nullptr;
};
