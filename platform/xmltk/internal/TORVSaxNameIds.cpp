/*
 * Maps names to consecutive ids in two steps: a small table of recent names, then an
 * open-addressing hash table over the name bytes stored end to end. Find tries the first and falls
 * back on Look, which adds unseen names while there is room and whose result refreshes the recent
 * table.
 */
#include "platform/xmltk/internal/TORVSaxNameIds.h"

#include <cstring>

namespace torvsax {

// From the first three bytes, reading no further than the name's zero.
std::uint32_t NameIds::RecentSlot(const char* name) noexcept {
  // For "Id", (73 * 31 + 100) * 31 + 0 is 73253, which gives slot 37.
  std::uint32_t slot = static_cast<unsigned char>(name[0]);
  if (name[0] != '\0' && name[1] != '\0') {
    slot = slot * 31u + static_cast<unsigned char>(name[1]);
    slot = slot * 31u + static_cast<unsigned char>(name[2]);
  }
  return slot % kRecentSlots;
}

bool NameIds::IsRecent(const char* name, std::uint32_t slot, std::uint32_t& id, std::size_t& size) const noexcept {
  if (m_recent[slot] == 0) return false;
  const std::uint32_t known = m_recent[slot] - 1;
  const char* bytes = m_bytes.data() + m_offsets[known];
  const std::size_t length = m_offsets[known + 1] - m_offsets[known];
  // Byte by byte: `name` may end before `length` bytes, and no known name holds a zero.
  for (std::size_t k = 0; k < length; ++k)
    if (bytes[k] != name[k]) return false;
  // Rejects a longer name that merely begins with the known one, as "RowId" does with "Row".
  if (name[length] != '\0') return false;
  id = known;
  size = length;
  return true;
}

NameIds::Found NameIds::Find(const char* name, std::uint32_t& id, std::size_t& size) {
  const std::uint32_t slot = RecentSlot(name);
  if (IsRecent(name, slot, id, size)) return Found::Known;
  const Found found = Look(name, id, size);
  if (found != Found::None) m_recent[slot] = id + 1;
  return found;
}

NameIds::Found NameIds::Look(const char* name, std::uint32_t& id, std::size_t& size) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  std::size_t length = 0;
  for (; name[length] != '\0'; ++length) hash = (hash ^ static_cast<unsigned char>(name[length])) * 16777619u;
  size = length;
  if (m_slots.empty()) {
    m_slots.resize(kSlots);
    m_offsets.reserve(kCapacity + 1);
    m_offsets.push_back(0);
  }
  std::uint32_t i = hash & (kSlots - 1);
  // At most 4096 of the 8192 slots are ever filled, so the probe meets a free one and ends.
  for (; m_slots[i].id != 0; i = (i + 1) & (kSlots - 1)) {
    const Slot& slot = m_slots[i];
    if (slot.hash == hash && slot.size == length && std::memcmp(m_bytes.data() + slot.offset, name, length) == 0) {
      id = slot.id - 1;
      return Found::Known;
    }
  }
  // Tested after the search, so a full table still finds the names it holds.
  if (m_count == kCapacity || length > kLongest) return Found::None;
  Slot& slot = m_slots[i];
  slot.offset = static_cast<std::uint32_t>(m_bytes.size());
  m_bytes.insert(m_bytes.end(), name, name + length);
  m_offsets.push_back(static_cast<std::uint32_t>(m_bytes.size()));  // within the reserve
  slot.hash = hash;
  slot.size = static_cast<std::uint32_t>(length);
  // Written last: until then id is 0 and the slot counts as free, so an insert that throws above
  // leaves no half-made entry.
  slot.id = ++m_count;
  id = slot.id - 1;
  return Found::New;
}

}  // namespace torvsax
