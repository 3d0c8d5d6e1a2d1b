#pragma once
#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVHashOption.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"

// A map from texts to values of type V. Two modes, fixed at construction:
// open addressing over three parallel slot arrays with linear probing, or (when
// TORVHashOption::GetUseStdHash() and the constructor allow it) a standard unordered
// map. Both give the same answers to Add, Get and Clear; the first value stored
// under a key stays. Keys are compared exactly (compareTo == 0) and hashed with
// hashCode unless the map carries functions of its own. No entry is ever removed
// except by Clear.
//
// The open-addressing table also keeps each occupied slot's hash, so that a probe
// compares key text only where the hashes agree and growth does not hash again; the
// slots, answers and order are those of the table without it. Clear keeps the blocks
// of the texts it empties, so a map refilled over and over (the attributes of one
// element after another) stops allocating.
template <class V>
class TORVHashMap {
 public:
  using HashFunction = std::uint32_t (*)(const TORVString& key);
  using EqualityFunction = bool (*)(const TORVString& key, const TORVString& slotKey);

  TORVHashMap(int capacity, bool allowStandardHash)
      : m_keys(SlotCountFor(capacity)),
        m_values(SlotCountFor(capacity)),
        m_occupied(SlotCountFor(capacity), false),
        m_hash(nullptr),
        m_equal(nullptr),
        m_standardMode(TORVHashOption::GetUseStdHash() && allowStandardHash),
        m_standard(nullptr),
        m_loadFactor(0.75f),
        m_count(0) {
    if (m_standardMode) {
      void* block = TORVMemoryManager::Allocate(sizeof(StandardMap));
      if (block != nullptr) {
        m_standard = ::new (block) StandardMap();
        m_standard->rehash(capacity < 0 ? 0 : static_cast<std::size_t>(capacity));
      }
    }
  }
  TORVHashMap(const TORVHashMap&) = delete;
  TORVHashMap& operator=(const TORVHashMap&) = delete;
  ~TORVHashMap() {
    if (m_standard != nullptr) {
      m_standard->~StandardMap();
      TORVMemoryManager::Deallocate(m_standard);
    }
  }

  // Used in place of hashCode and compareTo by the open-addressing mode.
  void SetHashFunction(HashFunction hash) {
    m_hash = hash;
    for (int i = 0; i < m_hashes.GetCount(); ++i)
      if (m_occupied[i]) m_hashes[i] = Hash(m_keys[i]);
  }
  void SetEqualityFunction(EqualityFunction equal) noexcept { m_equal = equal; }

  // Inserts when the key is absent (true); a present key keeps its value (false).
  bool Add(const TORVString& key, const V& value) {
    if (m_standardMode) {
      if (m_standard == nullptr) return false;
      return m_standard->emplace(key, value).second;
    }
    int slots = GetSlotCount();
    if (static_cast<float>(m_count + 1) > static_cast<float>(slots) * m_loadFactor) Rehash(2 * slots);
    slots = GetSlotCount();
    if (slots == 0) return false;
    if (m_hashes.GetCount() != slots) m_hashes = TORVDynamicArray<std::uint32_t>(slots, 0);
    const std::uint32_t hash = Hash(key);
    int i = static_cast<int>(hash % static_cast<std::uint32_t>(slots));
    while (m_occupied[i]) {
      if (SameKey(key, hash, i)) return false;
      if (++i == slots) i = 0;
    }
    m_keys[i] = key;
    m_values[i] = value;
    m_hashes[i] = hash;
    m_occupied[i] = true;
    ++m_count;
    return true;
  }

  // Add for a value the caller fills in place: inserts the key with an empty value when
  // it is absent and answers that value; null when the key is present (its value stays)
  // or the map stores nothing. The pointer holds until the map next changes.
  V* AddEmpty(const TORVString& key) {
    if (m_standardMode) {
      if (m_standard == nullptr) return nullptr;
      auto added = m_standard->emplace(key, V());
      return added.second ? &added.first->second : nullptr;
    }
    int slots = GetSlotCount();
    if (static_cast<float>(m_count + 1) > static_cast<float>(slots) * m_loadFactor) Rehash(2 * slots);
    slots = GetSlotCount();
    if (slots == 0) return nullptr;
    if (m_hashes.GetCount() != slots) m_hashes = TORVDynamicArray<std::uint32_t>(slots, 0);
    const std::uint32_t hash = Hash(key);
    int i = static_cast<int>(hash % static_cast<std::uint32_t>(slots));
    while (m_occupied[i]) {
      if (SameKey(key, hash, i)) return nullptr;
      if (++i == slots) i = 0;
    }
    m_keys[i] = key;
    m_hashes[i] = hash;
    m_occupied[i] = true;
    ++m_count;
    return &m_values[i];  // a free slot's value is empty
  }

  // Assigns the value of a present key to `out` (true); `out` untouched otherwise.
  bool Get(const TORVString& key, V& out) const {
    const V* found = Find(key);
    if (found == nullptr) return false;
    out = *found;
    return true;
  }

  // The value stored under a present key, null otherwise: Get without the copy. The
  // pointer holds until the map next changes.
  V* Find(const TORVString& key) {
    return const_cast<V*>(static_cast<const TORVHashMap&>(*this).Find(key));
  }
  const V* Find(const TORVString& key) const {
    if (m_standardMode) {
      if (m_standard == nullptr || m_standard->empty()) return nullptr;
      auto found = m_standard->find(key);
      return found == m_standard->end() ? nullptr : &found->second;
    }
    int i = FindIndex(key);
    return i == -1 ? nullptr : &m_values[i];
  }

  // Open-addressing mode: the slot of the key, or -1.
  int FindIndex(const TORVString& key) const {
    int slots = GetSlotCount();
    if (slots == 0) return -1;
    const std::uint32_t hash = Hash(key);
    int home = static_cast<int>(hash % static_cast<std::uint32_t>(slots));
    for (int i = home; i < slots; ++i) {
      if (!m_occupied[i]) return -1;
      if (SameKey(key, hash, i)) return i;
    }
    for (int i = 0; i < home; ++i) {
      if (!m_occupied[i]) return -1;
      if (SameKey(key, hash, i)) return i;
    }
    return -1;
  }

  void Rehash(int slotCount) {
    if (m_standardMode) {
      if (m_standard != nullptr) m_standard->rehash(slotCount < 0 ? 0 : static_cast<std::size_t>(slotCount));
      return;
    }
    TORVDynamicArray<TORVString> keys(slotCount);
    TORVDynamicArray<V> values(slotCount);
    TORVDynamicArray<bool> occupied(slotCount, false);
    TORVDynamicArray<std::uint32_t> hashes(slotCount, 0);
    int oldSlots = GetSlotCount();
    const bool known = m_hashes.GetCount() == oldSlots;
    for (int old = 0; old < oldSlots && slotCount > 0; ++old) {
      if (!m_occupied[old]) continue;
      const std::uint32_t hash = known ? m_hashes[old] : Hash(m_keys[old]);
      int i = static_cast<int>(hash % static_cast<std::uint32_t>(slotCount));
      while (occupied[i] && !SameKeyIn(keys, hashes, m_keys[old], hash, i))
        if (++i == slotCount) i = 0;
      if (occupied[i]) continue;
      keys[i] = std::move(m_keys[old]);
      values[i] = std::move(m_values[old]);
      hashes[i] = hash;
      occupied[i] = true;
    }
    m_keys.Swap(keys);
    m_values.Swap(values);
    m_occupied.Swap(occupied);
    m_hashes.Swap(hashes);
  }

  // Empties the map; the open-addressing table returns to 17 slots.
  void Clear() {
    if (m_standardMode && m_standard != nullptr && !m_standard->empty()) m_standard->clear();
    if (GetSlotCount() == kClearedSlots) {
      // Assigned from empty objects rather than moved from: texts keep their blocks
      // for the next entries, handles are released all the same.
      const TORVString emptyKey;
      const V emptyValue{};
      for (int i = 0; i < kClearedSlots; ++i) {
        if (!m_occupied[i]) continue;
        m_keys[i] = emptyKey;
        m_values[i] = emptyValue;
        m_occupied[i] = false;
      }
    } else {
      TORVDynamicArray<TORVString>(kClearedSlots).Swap(m_keys);
      TORVDynamicArray<V>(kClearedSlots).Swap(m_values);
      TORVDynamicArray<bool>(kClearedSlots, false).Swap(m_occupied);
      TORVDynamicArray<std::uint32_t>().Swap(m_hashes);
    }
    m_count = 0;
  }

  // Calls fn(key, value) for every entry: ascending slots in the open-addressing
  // mode, the standard container's order otherwise.
  template <class Fn>
  void ForEach(Fn&& fn) {
    if (m_standardMode) {
      if (m_standard == nullptr) return;
      for (auto& entry : *m_standard) fn(entry.first, entry.second);
      return;
    }
    int slots = GetSlotCount();
    for (int i = 0; i < slots; ++i)
      if (m_occupied[i]) fn(static_cast<const TORVString&>(m_keys[i]), m_values[i]);
  }

  int GetCount() const {
    if (m_standardMode) return m_standard == nullptr ? 0 : static_cast<int>(m_standard->size());
    return m_count;
  }
  int GetSlotCount() const noexcept { return m_keys.GetCount(); }
  bool IsStandardMode() const noexcept { return m_standardMode; }

 private:
  static constexpr int kClearedSlots = 17;

  struct StandardHash {
    std::size_t operator()(const TORVString& key) const noexcept { return key.hashCode(); }
  };
  struct StandardEqual {
    bool operator()(const TORVString& a, const TORVString& b) const noexcept { return a.compareTo(b) == 0; }
  };
  using StandardMap = std::unordered_map<TORVString, V, StandardHash, StandardEqual,
                                         TORVAllocator<std::pair<const TORVString, V>>>;

  static int SlotCountFor(int capacity) {
    return static_cast<int>(static_cast<double>(capacity) * 1.3333333333333333) + 1;
  }
  std::uint32_t Hash(const TORVString& key) const { return m_hash != nullptr ? m_hash(key) : key.hashCode(); }
  bool Equal(const TORVString& key, const TORVString& slotKey) const {
    return m_equal != nullptr ? m_equal(key, slotKey) : key.compareTo(slotKey) == 0;
  }
  // Equal keys have equal hashes under exact comparison, so unequal hashes settle it;
  // an equality function of the map's own is always asked, as it may match keys whose
  // hashes differ.
  bool SameKeyIn(const TORVDynamicArray<TORVString>& keys, const TORVDynamicArray<std::uint32_t>& hashes,
                 const TORVString& key, std::uint32_t hash, int slot) const {
    if (m_equal != nullptr) return m_equal(key, keys[slot]);
    return hashes[slot] == hash && key.equals(keys[slot]);
  }
  bool SameKey(const TORVString& key, std::uint32_t hash, int slot) const {
    return SameKeyIn(m_keys, m_hashes, key, hash, slot);
  }

  TORVDynamicArray<TORVString> m_keys;
  TORVDynamicArray<V> m_values;
  TORVDynamicArray<bool> m_occupied;
  // The hash of each occupied slot's key; built with the first entry, so that a map
  // never filled costs no block for it.
  TORVDynamicArray<std::uint32_t> m_hashes;
  HashFunction m_hash;
  EqualityFunction m_equal;
  bool m_standardMode;
  StandardMap* m_standard;
  float m_loadFactor;
  int m_count;
};
