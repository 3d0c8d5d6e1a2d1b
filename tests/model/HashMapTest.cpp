/*
 * Checks the string-keyed hash map in its two modes, open addressing and a standard container.
 * Tests of slot counts, probe order and custom functions pin down the open addressing layout,
 * while the parameterised ones run the same operations in both modes and expect equal answers. The
 * mode comes from a process-wide option together with a constructor argument, so the option has to
 * be set before a map is built. Other tests cover what the map does with handles and raw pointers,
 * and a failed allocation.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVHashOption.h"
#include "platform/base/TORVMemoryManager.h"

namespace {

// Builds maps in the chosen mode and puts the process-wide choice back afterwards.
class ModeScope {
 public:
  // The old choice is saved in the initializer list, which runs before the body overwrites it.
  explicit ModeScope(bool standard) : m_before(TORVHashOption::GetUseStdHash()) {
    TORVHashOption::SetUseStdHash(standard);
  }
  // Runs on each way out of a test, including the early return of a failed ASSERT, so the next
  // test sees the earlier mode.
  ~ModeScope() { TORVHashOption::SetUseStdHash(m_before); }

 private:
  bool m_before;
};

TORVString Key(const std::string& ascii) { return TORVString(ascii.c_str()); }

// Joins the keys in the order of the walk with a blank after each, so even a single key ends in a
// blank.
std::string Keys(TORVHashMap<int>& map) {
  std::string order;
  map.ForEach([&](const TORVString& key, int&) { order += key.toUTF8() + " "; });
  return order;
}

TEST(HashMap, SlotCountFromCapacity) {
  // The expected counts equal capacity / 0.75 cut toward zero, plus one. Capacity 12 gives 16 + 1
  // = 17, 100 gives 133 + 1 = 134, and -1 gives -1 + 1 = 0.
  const std::pair<int, int> cases[] = {{12, 17}, {0, 1}, {1, 2}, {3, 5}, {24, 33}, {100, 134}, {-1, 0}};
  for (const auto& c : cases) {
    TORVHashMap<int> map(c.first, true);
    EXPECT_EQ(map.GetSlotCount(), c.second) << "capacity " << c.first;
  }
}

TEST(HashMap, SlotCountsAfterInsertions) {
  // The table doubles when the new count would exceed three quarters of the slots. 17 slots allow
  // 12 entries (12.75), so the 13th makes 34. 68 slots allow exactly 51, so the 52nd makes 136.
  const std::pair<int, int> cases[] = {{0, 17},  {12, 17},  {13, 34},  {25, 34},
                                       {26, 68}, {51, 68},  {52, 136}, {1000, 2176}};
  for (const auto& c : cases) {
    TORVHashMap<int> map(12, true);
    for (int i = 0; i < c.first; ++i) ASSERT_TRUE(map.Add(Key("id-" + std::to_string(i)), i));
    EXPECT_EQ(map.GetSlotCount(), c.second) << c.first << " insertions";
    EXPECT_EQ(map.GetCount(), c.first);
    // Reads each entry back, since growing gives the keys new home slots.
    for (int i = 0; i < c.first; ++i) {
      int value = -1;
      ASSERT_TRUE(map.Get(Key("id-" + std::to_string(i)), value));
      EXPECT_EQ(value, i);
    }
  }
}

TEST(HashMap, GrowthIsTestedBeforeTheKeyIsLookedFor) {
  TORVHashMap<int> map(12, true);
  // Twelve entries are the most that 17 slots take, so the next Add reaches the limit whatever its
  // key is.
  for (int i = 0; i < 12; ++i) map.Add(Key("k" + std::to_string(i)), i);
  ASSERT_EQ(map.GetSlotCount(), 17);
  EXPECT_FALSE(map.Add(Key("k0"), 99));  // already present, yet the table grows
  EXPECT_EQ(map.GetSlotCount(), 34);
  EXPECT_EQ(map.GetCount(), 12);
}

// With 17 slots the one-unit keys "C", "T" and "e" (67, 84, 101) all have home slot
// 16, and "D" (68) has home slot 0: the run wraps from the last slot to slot 0.
TEST(HashMap, ProbingWrapsAcrossTheEndOfTheTable) {
  TORVHashMap<int> map(12, true);
  ASSERT_EQ(map.GetSlotCount(), 17);
  // Guards the setup: the slots expected below only hold if these two home slots are right.
  ASSERT_EQ(Key("C").hashCode() % 17u, 16u);
  ASSERT_EQ(Key("D").hashCode() % 17u, 0u);
  EXPECT_TRUE(map.Add(Key("C"), 1));
  EXPECT_TRUE(map.Add(Key("T"), 2));
  EXPECT_TRUE(map.Add(Key("e"), 3));
  // "D" has home slot 0, but "T" and "e" have already been pushed into slots 0 and 1, so it lands
  // in slot 2.
  EXPECT_TRUE(map.Add(Key("D"), 4));
  EXPECT_EQ(map.FindIndex(Key("C")), 16);
  EXPECT_EQ(map.FindIndex(Key("T")), 0);
  EXPECT_EQ(map.FindIndex(Key("e")), 1);
  EXPECT_EQ(map.FindIndex(Key("D")), 2);
  EXPECT_EQ(map.FindIndex(Key("v")), -1);  // home 16 too: the run ends at free slot 3
  // The walk follows the slots and not the insertions, so "C" in slot 16 comes last although it
  // was added first.
  EXPECT_EQ(Keys(map), "T e D C ");
  int value = 0;
  EXPECT_TRUE(map.Get(Key("D"), value));
  EXPECT_EQ(value, 4);
  EXPECT_FALSE(map.Add(Key("e"), 30));  // found after the wrap: first value stays
  EXPECT_TRUE(map.Get(Key("e"), value));
  EXPECT_EQ(value, 3);
}

TEST(HashMap, OwnHashAndEqualityFunctionsAreUsed) {
  TORVHashMap<int> map(12, false);
  // Every key gets home slot 5, so only the equality function can tell them apart.
  map.SetHashFunction([](const TORVString&) { return 5u; });
  map.SetEqualityFunction([](const TORVString& a, const TORVString& b) { return a.equalsIgnoreCase(b); });
  EXPECT_TRUE(map.Add(Key("Name"), 1));
  EXPECT_TRUE(map.Add(Key("Other"), 2));
  EXPECT_FALSE(map.Add(Key("NAME"), 3));
  EXPECT_EQ(map.FindIndex(Key("name")), 5);
  // The probe passes "Name" in slot 5, which is not equal, and finds "Other" in the next slot.
  EXPECT_EQ(map.FindIndex(Key("other")), 6);
}

TEST(HashMap, ZeroSlotsStoreNothing) {
  TORVHashMap<int> map(-1, false);
  ASSERT_EQ(map.GetSlotCount(), 0);
  EXPECT_FALSE(map.Add(Key("a"), 1));
  // Doubling zero slots still gives zero, so a repeated Add must fail as well, without taking a
  // hash modulo zero.
  EXPECT_FALSE(map.Add(Key("a"), 1));
  EXPECT_EQ(map.FindIndex(Key("a")), -1);
  int value = 7;
  EXPECT_FALSE(map.Get(Key("a"), value));
  EXPECT_EQ(value, 7);
}

// One sequence of operations and answers, run against both modes.
struct Step {
  enum Kind { kAdd, kGet, kClear } kind;
  const char* key;
  int value;     // added, or expected from Get
  bool answer;   // expected result of Add or Get
};

// The steps build on each other, so their order matters: each answer depends on the keys added
// since the last clear. The one-letter keys are chosen because they collide in a table of 17
// slots.
const Step kSteps[] = {
    {Step::kGet, "missing", 0, false},
    {Step::kAdd, "Plate", 1, true},
    {Step::kAdd, "plate", 2, true},  // letter case makes a second key
    {Step::kAdd, "Plate", 3, false},
    {Step::kGet, "Plate", 1, true},
    {Step::kGet, "plate", 2, true},
    {Step::kGet, "PLATE", 0, false},
    {Step::kAdd, "", 4, true},  // the empty key is a key like any other
    {Step::kGet, "", 4, true},
    {Step::kAdd, "C", 5, true},
    {Step::kAdd, "T", 6, true},
    {Step::kAdd, "e", 7, true},
    {Step::kAdd, "D", 8, true},
    {Step::kGet, "T", 6, true},
    {Step::kGet, "D", 8, true},
    {Step::kGet, "v", 0, false},
    {Step::kClear, "", 0, false},
    {Step::kGet, "Plate", 0, false},
    {Step::kGet, "", 0, false},
    {Step::kAdd, "Plate", 9, true},
    {Step::kGet, "Plate", 9, true},
};

class HashMapModes : public ::testing::TestWithParam<bool> {};

TEST_P(HashMapModes, SameAnswersInBothModes) {
  // Declared before the map so that the map is built in the chosen mode. It is also destroyed
  // after the map, so the option is restored last.
  ModeScope mode(GetParam());
  TORVHashMap<int> map(12, true);
  ASSERT_EQ(map.IsStandardMode(), GetParam());
  int index = 0;
  for (const Step& step : kSteps) {
    ++index;
    if (step.kind == Step::kAdd) {
      EXPECT_EQ(map.Add(Key(step.key), step.value), step.answer) << "step " << index;
    } else if (step.kind == Step::kGet) {
      // A value that occurs nowhere in the table, so any write on a miss shows up.
      int out = -42;
      EXPECT_EQ(map.Get(Key(step.key), out), step.answer) << "step " << index;
      EXPECT_EQ(out, step.answer ? step.value : -42) << "step " << index << ": out untouched on a miss";
    } else {
      map.Clear();
      EXPECT_EQ(map.GetCount(), 0);
      // The slot count is 17 after a clear in standard mode too.
      EXPECT_EQ(map.GetSlotCount(), 17);
    }
  }
}

TEST_P(HashMapModes, ManyEntriesThenClearBackTo17Slots) {
  ModeScope mode(GetParam());
  TORVHashMap<int> map(12, true);
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(map.Add(Key("DOC-" + std::to_string(i)), i));
  // The repeated keys carry negated values, so a wrong overwrite would change the sum checked
  // below.
  for (int i = 0; i < 5000; ++i) ASSERT_FALSE(map.Add(Key("DOC-" + std::to_string(i)), -i));
  EXPECT_EQ(map.GetCount(), 5000);
  int visited = 0;
  long sum = 0;
  map.ForEach([&](const TORVString&, int& value) {
    ++visited;
    sum += value;
  });
  EXPECT_EQ(visited, 5000);
  // The values 0 to 4999 add up to 12497500, which also shows that no entry was visited twice in
  // place of another.
  EXPECT_EQ(sum, 5000L * 4999 / 2);
  map.Clear();
  EXPECT_EQ(map.GetSlotCount(), 17);
  EXPECT_EQ(map.GetCount(), 0);
  int out = -1;
  EXPECT_FALSE(map.Get(Key("DOC-17"), out));
  EXPECT_TRUE(map.Add(Key("DOC-17"), 1));
  EXPECT_EQ(Keys(map), "DOC-17 ");
}

TEST_P(HashMapModes, DocumentHandlesAreHeldAndReleased) {
  ModeScope mode(GetParam());
  TORVEBOMDocumentObject* document = new TORVEBOMDocumentObject();
  TORVEBOMDocumentObjectHandle held(document);
  {
    TORVHashMap<TORVEBOMDocumentObjectHandle> map(12, true);
    EXPECT_TRUE(map.Add(Key("DOC-1"), held));
    EXPECT_TRUE(map.Add(Key("Bracket"), held));
    EXPECT_FALSE(map.Add(Key("DOC-1"), held));
    // One for the local handle and one for each stored entry. The refused Add must not keep a hold
    // of its own.
    EXPECT_EQ(document->GetReferenceCount(), 3u);
    TORVEBOMDocumentObjectHandle out;
    EXPECT_TRUE(map.Get(Key("Bracket"), out));
    EXPECT_TRUE(out == document);
    // Gives up the copy made by Get, which would otherwise count in the totals below.
    out = TORVEBOMDocumentObjectHandle();
    for (int i = 0; i < 40; ++i) map.Add(Key("grow-" + std::to_string(i)), held);  // rehash keeps counts
    // The local handle, the first 2 entries and 40 more make 43. A rehash that left handles behind
    // in old slots would give a higher number.
    EXPECT_EQ(document->GetReferenceCount(), 43u);
    map.Clear();
    // Clear has to release the stored handles at once, and not merely mark the slots as free.
    EXPECT_EQ(document->GetReferenceCount(), 1u);
    // Leaves one entry in the map, so that its destructor also has a handle to release.
    map.Add(Key("DOC-1"), held);
  }
  EXPECT_EQ(document->GetReferenceCount(), 1u);
}

TEST_P(HashMapModes, ReferencePointersAreDroppedNotDeleted) {
  ModeScope mode(GetParam());
  // Lives on the stack, so a map that deleted its pointers would break here.
  TORVEBOMReferenceObject reference;
  {
    TORVHashMap<TORVEBOMReferenceObject*> map(12, true);
    map.Add(Key("REF-1"), &reference);
    TORVEBOMReferenceObject* out = nullptr;
    EXPECT_TRUE(map.Get(Key("REF-1"), out));
    EXPECT_EQ(out, &reference);
    map.Clear();
  }
  TORVString name(u"alive");
  // Writes to the object after both Clear and the map's destructor have run, to show that it is
  // still usable.
  reference.SetName(name);
}

INSTANTIATE_TEST_SUITE_P(Modes, HashMapModes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The name must be a valid identifier part, and it tells which mode
                           // failed.
                           return info.param ? std::string("Standard") : std::string("OpenAddressing");
                         });

TEST(HashMap, StandardModeWithoutItsContainerAnswersFalse) {
  ModeScope mode(true);
  // The three slot arrays take the first three blocks; the standard container the
  // fourth, which fails.
  TORVMemoryManager::SetFailAfter(3);
  TORVHashMap<int> map(12, true);
  // Failure is switched off right after construction, so that the keys and calls below can
  // allocate normally.
  TORVMemoryManager::SetFailAfter(-1);
  // The map stays in standard mode without its container and does not fall back to open
  // addressing. Each call below must cope with that.
  ASSERT_TRUE(map.IsStandardMode());
  EXPECT_FALSE(map.Add(Key("a"), 1));
  int out = 5;
  EXPECT_FALSE(map.Get(Key("a"), out));
  EXPECT_EQ(out, 5);
  int visited = 0;
  map.ForEach([&](const TORVString&, int&) { ++visited; });
  EXPECT_EQ(visited, 0);
  map.Clear();
  EXPECT_EQ(map.GetSlotCount(), 17);
}

TEST(HashMap, StandardModeNeedsTheConstructorsConsent) {
  ModeScope mode(true);
  // The option asks for standard mode, but the false argument refuses it, so both must agree.
  TORVHashMap<int> map(12, false);
  EXPECT_FALSE(map.IsStandardMode());
}

}  // namespace
