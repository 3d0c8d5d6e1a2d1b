#include "platform/xmltk/internal/TORVSaxNameIds.h"

#include <cstring>

namespace torvsax {

bool NameIds::IsPredicted(const char* name, std::uint32_t& id, std::size_t& size) const noexcept {
  if (m_last == kCapacity || m_next[m_last] == 0) return false;
  const std::uint32_t guess = m_next[m_last] - 1;
  const char* known = m_bytes.data() + m_offsets[guess];
  const std::size_t length = m_offsets[guess + 1] - m_offsets[guess];
  // Byte by byte: `name` may end before `length` bytes, and no known name holds a zero.
  for (std::size_t k = 0; k < length; ++k)
    if (known[k] != name[k]) return false;
  if (name[length] != '\0') return false;
  id = guess;
  size = length;
  return true;
}

NameIds::Found NameIds::Find(const char* name, std::uint32_t& id, std::size_t& size) {
  if (IsPredicted(name, id, size)) {
    m_last = id;
    return Found::Known;
  }
  const Found found = Look(name, id, size);
  if (found == Found::None) {
    m_last = kCapacity;
    return found;
  }
  if (m_last != kCapacity) m_next[m_last] = id + 1;
  m_last = id;
  return found;
}

NameIds::Found NameIds::Look(const char* name, std::uint32_t& id, std::size_t& size) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  std::size_t length = 0;
  for (; name[length] != '\0'; ++length) hash = (hash ^ static_cast<unsigned char>(name[length])) * 16777619u;
  size = length;
  if (m_slots.empty()) {
    m_slots.resize(kSlots);
    m_next.resize(kCapacity);
    m_offsets.reserve(kCapacity + 1);
    m_offsets.push_back(0);
  }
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
  m_offsets.push_back(static_cast<std::uint32_t>(m_bytes.size()));  // within the reserve
  slot.hash = hash;
  slot.size = static_cast<std::uint32_t>(length);
  slot.id = ++m_count;
  id = slot.id - 1;
  return Found::New;
}

}  // namespace torvsax
