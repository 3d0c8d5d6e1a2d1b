// Insert and look up one million identifiers: TORVHashMap in both of its modes
// against std::unordered_map<std::u16string, void*>. Maps start as the registry
// builds them (capacity 12), so growth is part of the insert figures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVHashOption.h"
#include "platform/base/TORVString.h"

namespace {

constexpr int kCount = 1000000;

// Built on the first call and kept for the whole run. Each key has 13 characters and is distinct:
// i = 42 gives "CHILD-0000042".
const std::vector<std::u16string>& StdKeys() {
  static const std::vector<std::u16string> keys = [] {
    std::vector<std::u16string> made;
    made.reserve(kCount);
    char buffer[32];
    for (int i = 0; i < kCount; ++i) {
      std::snprintf(buffer, sizeof buffer, "CHILD-%07d", i);
      // The iterator pair widens each char to one char16_t, which is right because the keys are
      // plain ASCII.
      made.emplace_back(buffer, buffer + std::char_traits<char>::length(buffer));
    }
    return made;
  }();
  return keys;
}

// Made from StdKeys, so both kinds of map see the same texts in the same order.
const std::vector<TORVString>& Keys() {
  static const std::vector<TORVString> keys = [] {
    std::vector<TORVString> made;
    made.reserve(kCount);
    for (const std::u16string& key : StdKeys()) made.emplace_back(key.data(), key.size());
    return made;
  }();
  return keys;
}

// Adding 1 keeps the first value from being a null pointer: 0 becomes 1, 999999 becomes 1000000.
// The pointers are only stored, never followed.
void* ValueFor(int i) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(i) + 1); }

void Fill(TORVHashMap<void*>& map) {
  const std::vector<TORVString>& keys = Keys();
  for (int i = 0; i < kCount; ++i) map.Add(keys[static_cast<std::size_t>(i)], ValueFor(i));
}

void TorvInsert(benchmark::State& state, bool standard) {
  // Builds the keys before timing starts; otherwise the first iteration would also pay for making
  // a million strings.
  Keys();
  TORVHashOption::SetUseStdHash(standard);
  for (auto _ : state) {
    // Constructed inside the loop, so creating and destroying the map count towards the insert
    // figure, as they do for the standard map.
    TORVHashMap<void*> map(12, true);
    Fill(map);
    benchmark::DoNotOptimize(map.GetCount());
  }
  // The option is global and would otherwise carry over into the benchmarks that run next.
  TORVHashOption::SetUseStdHash(false);
  state.SetItemsProcessed(state.iterations() * kCount);
}

void TorvLookup(benchmark::State& state, bool standard) {
  TORVHashOption::SetUseStdHash(standard);
  TORVHashMap<void*> map(12, true);
  // The option is on only while the map is constructed. Fill and the lookups run with it back at
  // false, so this benchmark depends on the map settling its mode in the constructor.
  TORVHashOption::SetUseStdHash(false);
  Fill(map);
  const std::vector<TORVString>& keys = Keys();
  for (auto _ : state) {
    std::size_t found = 0;
    // One iteration asks for every key once, in insertion order, and each key is present, so
    // misses are not measured. Counting the hits gives the loop a result that must be computed.
    for (const TORVString& key : keys) {
      void* value = nullptr;
      found += map.Get(key, value) ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_TORVHashMapInsert(benchmark::State& state) { TorvInsert(state, false); }
void BM_TORVHashMapLookup(benchmark::State& state) { TorvLookup(state, false); }
void BM_TORVHashMapStdModeInsert(benchmark::State& state) { TorvInsert(state, true); }
void BM_TORVHashMapStdModeLookup(benchmark::State& state) { TorvLookup(state, true); }

void BM_StdUnorderedMapInsert(benchmark::State& state) {
  const std::vector<std::u16string>& keys = StdKeys();
  for (auto _ : state) {
    // Starts from the library's default size rather than 12, and also grows while it is filled.
    std::unordered_map<std::u16string, void*> map;
    for (int i = 0; i < kCount; ++i) map.emplace(keys[static_cast<std::size_t>(i)], ValueFor(i));
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdUnorderedMapLookup(benchmark::State& state) {
  const std::vector<std::u16string>& keys = StdKeys();
  std::unordered_map<std::u16string, void*> map;
  // Filled before the timed loop, so that only find is measured.
  for (int i = 0; i < kCount; ++i) map.emplace(keys[static_cast<std::size_t>(i)], ValueFor(i));
  for (auto _ : state) {
    std::size_t found = 0;
    for (const std::u16string& key : keys) found += map.find(key) != map.end() ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

// One iteration covers a million operations, hence milliseconds; the item rate gives the cost of a
// single one.
BENCHMARK(BM_TORVHashMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TORVHashMapStdModeInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TORVHashMapLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TORVHashMapStdModeLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedMapLookup)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
