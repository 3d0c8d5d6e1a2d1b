// TORVHashMap keeps each slot's hash beside its key and keeps text blocks over Clear;
// neither may change a slot, an answer or the order of a walk. Find is Get without the
// copy, AddEmpty Add without it. These tests hold the map
// against the plain algorithm (home slot hashCode mod S, linear probe comparing keys,
// growth to 2S before the look-up, Clear back to 17 slots), written out here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVHashOption.h"
#include "platform/base/TORVMemoryManager.h"

namespace {

class PlainTable {
 public:
  explicit PlainTable(int slots) : m_keys(slots), m_values(slots), m_used(slots, false) {}
  bool Add(const std::u16string& key, int value) {
    if (static_cast<float>(m_count + 1) > static_cast<float>(Slots()) * 0.75f) Grow(2 * Slots());
    if (Slots() == 0) return false;
    int i = Home(key, Slots());
    while (m_used[i]) {
      if (m_keys[i] == key) return false;
      if (++i == Slots()) i = 0;
    }
    m_keys[i] = key;
    m_values[i] = value;
    m_used[i] = true;
    ++m_count;
    return true;
  }
  int Find(const std::u16string& key) const {
    if (Slots() == 0) return -1;
    for (int step = 0, i = Home(key, Slots()); step < Slots(); ++step, i = (i + 1) % Slots()) {
      if (!m_used[i]) return -1;
      if (m_keys[i] == key) return i;
    }
    return -1;
  }
  void Clear() { *this = PlainTable(17); }
  int Slots() const { return static_cast<int>(m_keys.size()); }
  std::vector<std::pair<std::u16string, int>> Walk() const {
    std::vector<std::pair<std::u16string, int>> entries;
    for (int i = 0; i < Slots(); ++i)
      if (m_used[i]) entries.emplace_back(m_keys[i], m_values[i]);
    return entries;
  }

 private:
  static int Home(const std::u16string& key, int slots) {
    std::uint32_t hash = 0;
    for (char16_t unit : key) hash = hash * 31u + unit;
    return static_cast<int>(hash % static_cast<std::uint32_t>(slots));
  }
  void Grow(int slots) {
    PlainTable grown(slots);
    for (int i = 0; i < Slots(); ++i)
      if (m_used[i]) grown.Add(m_keys[i], m_values[i]);
    *this = grown;
  }
  std::vector<std::u16string> m_keys;
  std::vector<int> m_values;
  std::vector<bool> m_used;
  int m_count = 0;
};

std::vector<std::pair<std::u16string, int>> Walk(TORVHashMap<int>& map) {
  std::vector<std::pair<std::u16string, int>> entries;
  map.ForEach([&](const TORVString& key, int& value) {
    entries.emplace_back(std::u16string(key.data(), key.length()), value);
  });
  return entries;
}

// Identifiers as a registry meets them (sequential, so the polynomial hash clusters),
// with keys that collide on purpose and keys met twice.
std::vector<std::u16string> Keys() {
  std::vector<std::u16string> keys;
  for (int i = 0; i < 3000; ++i) {
    std::string ascii = "PRT-" + std::to_string(100000 + i);
    keys.emplace_back(ascii.begin(), ascii.end());
    if (i % 7 == 0) keys.push_back(keys[static_cast<std::size_t>(i / 2)]);
  }
  for (const char16_t* key : {u"C", u"T", u"e", u"D", u"Aa", u"BB", u"", u"\u00D8"}) keys.emplace_back(key);
  return keys;
}

TEST(HashMapStoredHash, SlotsAnswersAndOrderAreThoseOfThePlainTable) {
  TORVHashMap<int> map(12, false);
  PlainTable plain(17);
  int value = 0;
  for (const std::u16string& key : Keys()) {
    TORVString text(key.data(), key.size());
    ++value;
    ASSERT_EQ(map.Add(text, value), plain.Add(key, value)) << value;
    ASSERT_EQ(map.GetSlotCount(), plain.Slots()) << value;
    if (value % 97 == 0) {
      ASSERT_EQ(Walk(map), plain.Walk()) << value;
    }
    if (value == 2000) {  // Clear in the middle: back to 17 slots, blocks kept or not
      map.Clear();
      plain.Clear();
    }
  }
  EXPECT_EQ(Walk(map), plain.Walk());
  for (const std::u16string& key : Keys()) {
    TORVString text(key.data(), key.size());
    EXPECT_EQ(map.FindIndex(text), plain.Find(key));
  }
  EXPECT_EQ(map.FindIndex(TORVString(u"PRT-missing")), -1);
}

// An equality function of the map's own may call keys equal whose hashes differ; it
// must still be asked at every occupied slot of the probe run.
TEST(HashMapStoredHash, OwnEqualityIsAskedWhateverTheHashes) {
  TORVHashMap<int> map(12, false);
  map.SetHashFunction([](const TORVString& key) { return key.charAt(0) >= u'a' ? 4u : 5u; });
  map.SetEqualityFunction([](const TORVString& a, const TORVString& b) { return a.equalsIgnoreCase(b); });
  EXPECT_TRUE(map.Add(TORVString(u"Name"), 1));   // hash 5: slot 5
  EXPECT_TRUE(map.Add(TORVString(u"alpha"), 2));  // hash 4: slot 4
  EXPECT_FALSE(map.Add(TORVString(u"nAME"), 3));  // hash 4: passes "alpha", meets "Name"
  int out = 0;
  EXPECT_TRUE(map.Get(TORVString(u"nAmE"), out));
  EXPECT_EQ(out, 1);
  EXPECT_EQ(map.GetCount(), 2);
}

// A hash function set after entries were added is used from then on, stored hashes
// and all. With 17 slots "C" sits in slot 16 and "D" in slot 0.
TEST(HashMapStoredHash, AHashFunctionSetLaterIsUsedForLookups) {
  TORVHashMap<int> map(12, false);
  map.Add(TORVString(u"C"), 1);
  map.Add(TORVString(u"D"), 2);
  ASSERT_EQ(map.FindIndex(TORVString(u"C")), 16);
  ASSERT_EQ(map.FindIndex(TORVString(u"D")), 0);
  map.SetHashFunction([](const TORVString&) { return 16u; });
  int out = 0;
  EXPECT_TRUE(map.Get(TORVString(u"D"), out));  // probed from 16 on, across the end
  EXPECT_EQ(out, 2);
  EXPECT_FALSE(map.Add(TORVString(u"D"), 3));
  EXPECT_TRUE(map.Add(TORVString(u"E"), 4));
  EXPECT_EQ(map.FindIndex(TORVString(u"E")), 1);
  map.SetHashFunction(nullptr);
  EXPECT_EQ(map.FindIndex(TORVString(u"C")), 16);
  EXPECT_EQ(map.FindIndex(TORVString(u"D")), 0);
}

// An attribute map is cleared and refilled for every element; once its texts have
// their blocks, refilling it takes no memory at all.
TEST(HashMapStoredHash, RefillingAfterClearTakesNoMemory) {
  TORVHashMap<TORVString> map(12, false);
  const TORVString names[] = {TORVString(u"Name"), TORVString(u"Identifier"), TORVString(u"PID"),
                              TORVString(u"ConfigurationName")};
  const TORVString value(u"Bearing 6204-2RS 0017.42");
  for (const TORVString& name : names) map.Add(name, value);
  map.Clear();
  TORVMemoryManager::SetFailAfter(0);
  bool added = true;
  for (const TORVString& name : names) added = map.Add(name, value) && added;
  TORVMemoryManager::SetFailAfter(-1);
  EXPECT_TRUE(added);
  TORVString out;
  EXPECT_TRUE(map.Get(TORVString(u"ConfigurationName"), out));
  EXPECT_TRUE(out.equals(value));
  map.Clear();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Get(TORVString(u"Name"), out));
}

// Find answers what Get would copy, in both modes: the first value stored, null for a
// key that is absent (letter case counts) or after Clear.
class HashMapFind : public ::testing::TestWithParam<bool> {};

TEST_P(HashMapFind, GivesTheStoredValueWithoutACopy) {
  const bool before = TORVHashOption::GetUseStdHash();
  TORVHashOption::SetUseStdHash(GetParam());
  {
    TORVHashMap<TORVString> map(12, true);
    ASSERT_EQ(map.IsStandardMode(), GetParam());
    EXPECT_EQ(map.Find(TORVString(u"Name")), nullptr);
    map.Add(TORVString(u"Name"), TORVString(u"Bracket Left 001.1"));
    map.Add(TORVString(u"Name"), TORVString(u"second"));
    for (int i = 0; i < 40; ++i) map.Add(TORVString(std::to_string(i).c_str()), TORVString(u"x"));
    const TORVString* found = map.Find(TORVString(u"Name"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->equals(TORVString(u"Bracket Left 001.1")));
    EXPECT_EQ(map.Find(TORVString(u"name")), nullptr);
    const TORVHashMap<TORVString>& readOnly = map;
    EXPECT_EQ(readOnly.Find(TORVString(u"Name")), found);
    map.Clear();
    EXPECT_EQ(map.Find(TORVString(u"Name")), nullptr);
  }
  TORVHashOption::SetUseStdHash(before);
}

// AddEmpty is Add for a value filled in place: first wins, growth as for Add.
TEST_P(HashMapFind, AddEmptyGivesAnEmptyValueToFillOnlyForANewKey) {
  const bool before = TORVHashOption::GetUseStdHash();
  TORVHashOption::SetUseStdHash(GetParam());
  {
    TORVHashMap<TORVString> map(12, true);
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 30; ++i) {
        TORVString key(("k" + std::to_string(i)).c_str());
        TORVString* value = map.AddEmpty(key);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_TRUE(value->isEmpty()) << i;
        value->assignUTF8("a value long enough for a block", 31);
        EXPECT_EQ(map.AddEmpty(key), nullptr) << i;
      }
      EXPECT_EQ(map.GetCount(), 30);
      if (!GetParam()) {
        EXPECT_EQ(map.GetSlotCount(), 68);
      }
      TORVString out;
      EXPECT_TRUE(map.Get(TORVString(u"k29"), out));
      EXPECT_EQ(out.toUTF8(), "a value long enough for a block");
      map.Clear();  // the second round refills the 17 slots left by Clear
    }
  }
  TORVHashOption::SetUseStdHash(before);
}

INSTANTIATE_TEST_SUITE_P(Modes, HashMapFind, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Standard") : std::string("OpenAddressing");
                         });

}  // namespace
