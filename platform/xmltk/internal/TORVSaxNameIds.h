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
  // Names come in the same order tag after tag: the name that followed the last one
  // found is tried first, by its bytes, before any hashing.
  bool IsPredicted(const char* name, std::uint32_t& id, std::size_t& size) const noexcept;
  Found Look(const char* name, std::uint32_t& id, std::size_t& size);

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
  std::vector<std::uint32_t, TORVAllocator<std::uint32_t>> m_next;     // by id: id + 1 of the name after it, or 0
  std::uint32_t m_count = 0;
  std::uint32_t m_last = kCapacity;  // the id found last; kCapacity: none
};

}  // namespace torvsax
