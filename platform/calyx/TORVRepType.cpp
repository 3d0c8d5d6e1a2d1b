#include "platform/calyx/TORVRepType.h"

#include <new>
#include <utility>

// The copy is made before the array takes a slot: a slot filled by a copy that threw
// would hold no element.
TORVRepTypes& TORVRepTypes::operator=(const TORVRepType& type) {
  TORVRepType copy(type);
  TORVDynamicArray<TORVRepType> single;
  if (!single.Add(std::move(copy))) throw std::bad_alloc();
  m_types.Swap(single);
  return *this;
}

TORVResult TORVRepTypes::Add(const TORVRepType& type) {
  if (Contains(type)) return TORV_S_OK;
  try {
    TORVRepType copy(type);
    return m_types.Add(std::move(copy)) ? TORV_S_OK : TORV_E_NOTDONE;
  } catch (const std::bad_alloc&) {
    return TORV_E_NOTDONE;
  }
}

bool TORVRepTypes::Contains(const TORVRepType& type) const noexcept {
  for (const TORVRepType& held : m_types)
    if (held == type) return true;
  return false;
}
