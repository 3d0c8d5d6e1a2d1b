#pragma once
// Element and attribute names repeat all through a file: the parsing thread gives each
// name an id the first time it sees it, so that the calling thread receives each name's
// text once and then only its id.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/TORVMemoryManager.h"

namespace torvsax {

class NameIds {
 public:
  static constexpr std::uint32_t kCapacity = 4096;  // names given an id; later ones travel as text
  static constexpr std::size_t kLongest = 255;      // bytes of a name that gets an id

  enum class Found { Known, New, None };
  // The id of `name` (expat's zero-terminated UTF-8): Known, New when it was given now,
  // None when it gets none (the table is full or the name too long). `size` is the
  // name's length in bytes. Throws bad_alloc.
  Found Find(const char* name, std::uint32_t& id, std::size_t& size);

 private:
  // The few names of a file are found first in a small table by their first bytes and
  // checked byte by byte, before any hashing of the whole name.
  static std::uint32_t RecentSlot(const char* name) noexcept;
  bool IsRecent(const char* name, std::uint32_t slot, std::uint32_t& id, std::size_t& size) const noexcept;
  Found Look(const char* name, std::uint32_t& id, std::size_t& size);
  static constexpr std::uint32_t kRecentSlots = 256;

  static constexpr std::uint32_t kSlots = 2 * kCapacity;  // a power of two
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t id = 0;  // id + 1; 0 is a free slot
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  std::vector<Slot, TORVAllocator<Slot>> m_slots;
  std::vector<char, TORVAllocator<char>> m_bytes;
  std::vector<std::uint32_t, TORVAllocator<std::uint32_t>> m_offsets;  // by id, and one past the last
  std::uint32_t m_recent[kRecentSlots] = {};                           // id + 1, or 0
  std::uint32_t m_count = 0;
};

}  // namespace torvsax
