// Number printing and scanning on the writer's and the reader's hot paths: the
// twelve Position values of every Child.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchFixedFormat.h"
#include "BenchRandom.h"

namespace {
// Values as they occur in positions: many exact 0 and 1, quarter-turn residues,
// arbitrary rotations and translations in millimetres.
std::vector<double> PositionValues() {
  // A constant seed, so that every benchmark calling this works on the same sequence.
  BenchRandom random(7);
  std::vector<double> values;
  // 4096 is a power of two, and the timed loops wrap their index with & 4095. A change of the
  // count needs the same change in those masks.
  for (int i = 0; i < 4096; ++i) {
    // Each group of eight holds three zeros and one 1, so half of the 4096 values are trivial and
    // the other half need real digits.
    switch (i % 8) {
      case 0: case 1: case 2: values.push_back(0.0); break;
      case 3: values.push_back(1.0); break;
      case 4: values.push_back(6.123233995736766e-17); break;
      case 5: values.push_back(random.Unit() * 2 - 1); break;
      // The cast cuts to a whole number before halving, which leaves multiples of 0.5: a Unit of
      // 0.60025 gives 601.5, then 601, then 300.5.
      case 6: values.push_back(static_cast<double>(static_cast<int>(random.Unit() * 6000 - 3000)) / 2); break;
      default: values.push_back(random.Unit() * 5000 - 2500); break;
    }
  }
  return values;
}

std::vector<std::string> PositionTexts() {
  std::vector<std::string> texts;
  char text[kFixedFormatCapacity];
  // The formatter fills text and returns the length. Both arguments are evaluated before the
  // string is built, so it reads the finished characters.
  for (double value : PositionValues()) texts.emplace_back(text, FormatFixed28Printf(value, text));
  return texts;
}

void PrintSnprintf(benchmark::State& state) {
  std::vector<double> values = PositionValues();
  // One byte more than the formatter's capacity, because snprintf also writes a closing zero byte.
  char text[kFixedFormatCapacity + 1];
  std::size_t i = 0;
  for (auto _ : state) {
    // The zero rule is timed here because FormatFixed28, on the other side, is also given the raw
    // value.
    int length = std::snprintf(text, sizeof(text), "%28.15lf", ApplyZeroRule(values[i++ & 4095]));
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PrintSnprintf);

void PrintToChars(benchmark::State& state) {
  std::vector<double> values = PositionValues();
  char text[kFixedFormatCapacity];
  for (double value : values) {  // the bytes must be those of the C format, or the figure means nothing
    char expected[kFixedFormatCapacity];
    std::size_t length = FormatFixed28Printf(value, expected);
    // Lengths are compared first, so memcmp only runs over bytes that both calls have written. The
    // check ends before the timed loop and does not enter the figure.
    if (FormatFixed28(value, text) != length || std::memcmp(text, expected, length) != 0) {
      state.SkipWithError("to_chars text differs from \"%28.15lf\"");
      return;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    std::size_t length = FormatFixed28(values[i++ & 4095], text);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PrintToChars);

void ScanSscanf(benchmark::State& state) {
  std::vector<std::string> texts = PositionTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    double value = 0;
    // %lf skips the leading blanks of the padded field itself, so the text goes in unchanged.
    int scanned = std::sscanf(texts[i++ & 4095].c_str(), "%lf", &value);
    benchmark::DoNotOptimize(scanned);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScanSscanf);

void ScanStrtod(benchmark::State& state) {
  std::vector<std::string> texts = PositionTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    // strtod skips leading blanks too. The end pointer is not asked for, since the texts are known
    // to be numbers.
    double value = std::strtod(texts[i++ & 4095].c_str(), nullptr);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScanStrtod);

// from_chars takes no leading blanks, so the field's padding is skipped first, as a
// reader using it would.
void ScanFromChars(benchmark::State& state) {
  std::vector<std::string> texts = PositionTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    // A reference, so no copy of the string is timed.
    const std::string& text = texts[i++ & 4095];
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && *first == ' ') ++first;
    // from_chars leaves its target unchanged when it finds no number, so the start value gives a
    // defined result in every case.
    double value = 0;
    std::from_chars_result done = std::from_chars(first, last, value);
    benchmark::DoNotOptimize(done.ptr);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScanFromChars);
}  // namespace

BENCHMARK_MAIN();
