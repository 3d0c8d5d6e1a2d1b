/*
 * Keeps ordinary and BIM property sets in two separate lists, with List choosing the one that each
 * operation works on. A set is added first, and the position AddSet answers is then passed to
 * AddParam with the same kind, because positions are counted per list. Exhausted memory is
 * answered by a return value, not an exception.
 */
#include "plugins/assembly/TORVEBOMAssemblyPropertySets.h"

#include <new>

const char* TORVEBOMAssemblyValueTypeName(std::int32_t valueType) noexcept {
  static const char* const kNames[] = {"text", "integer", "real", "yes/no", "date"};
  // Codes start at 1 and the table at 0: code 3 reads kNames[2], "real", while 0 and 6 give null.
  return valueType >= 1 && valueType <= 5 ? kNames[valueType - 1] : nullptr;
}

int TORVEBOMAssemblyPropertySets::AddSet(TORVEBOMPropertySetKind kind, const TORVString& name) {
  auto& list = List(kind);
  try {
    TORVEBOMAssemblyPropertySet set;
    // The name is copied before the list is touched, so a failed copy adds no set.
    set.name = name;
    list.push_back(std::move(set));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(list.size()) - 1;
}

bool TORVEBOMAssemblyPropertySets::AddParam(TORVEBOMPropertySetKind kind, int set,
                                            const TORVEBOMAssemblyParam& param) {
  auto& list = List(kind);
  if (set < 0 || static_cast<std::size_t>(set) >= list.size()) return false;
  try {
    list[static_cast<std::size_t>(set)].params.push_back(param);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int TORVEBOMAssemblyPropertySets::GetCount(TORVEBOMPropertySetKind kind) const noexcept {
  return static_cast<int>(List(kind).size());
}

const TORVEBOMAssemblyPropertySet* TORVEBOMAssemblyPropertySets::GetSet(TORVEBOMPropertySetKind kind,
                                                                        int index) const noexcept {
  const auto& list = List(kind);
  // The sign is tested first, as a negative index cast to size_t would become a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

void TORVEBOMAssemblyPropertySets::Clear() noexcept {
  m_ordinary.clear();
  m_bim.clear();
}

TORVEBOMAssemblyVector<TORVEBOMAssemblyPropertySet>& TORVEBOMAssemblyPropertySets::List(
    TORVEBOMPropertySetKind kind) noexcept {
  return kind == TORVEBOMPropertySetKind::BIM ? m_bim : m_ordinary;
}

const TORVEBOMAssemblyVector<TORVEBOMAssemblyPropertySet>& TORVEBOMAssemblyPropertySets::List(
    TORVEBOMPropertySetKind kind) const noexcept {
  return kind == TORVEBOMPropertySetKind::BIM ? m_bim : m_ordinary;
}
