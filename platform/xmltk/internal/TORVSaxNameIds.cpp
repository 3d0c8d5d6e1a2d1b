#include "platform/xmltk/internal/TORVSaxNameIds.h"

#include <cstring>

namespace torvsax {

NameIds::Found NameIds::Find(const char* name, std::uint32_t& id, std::size_t& size) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  std::size_t length = 0;
  for (; name[length] != '\0'; ++length) hash = (hash ^ static_cast<unsigned char>(name[length])) * 16777619u;
  size = length;
  if (m_slots.empty()) m_slots.resize(kSlots);
  std::uint32_t i = hash & (kSlots - 1);
  for (; m_slots[i].id != 0; i = (i + 1) & (kSlots - 1)) {
    const Slot& slot = m_slots[i];
    if (slot.hash == hash && slot.size == length && std::memcmp(m_bytes.data() + slot.offset, name, length) == 0) {
      id = slot.id - 1;
      return Found::Known;
    }
  }
  if (m_count == kCapacity || length > kLongest) return Found::None;
  Slot& slot = m_slots[i];
  slot.offset = static_cast<std::uint32_t>(m_bytes.size());
  m_bytes.insert(m_bytes.end(), name, name + length);
  slot.hash = hash;
  slot.size = static_cast<std::uint32_t>(length);
  slot.id = ++m_count;
  id = slot.id - 1;
  return Found::New;
}

}  // namespace torvsax
