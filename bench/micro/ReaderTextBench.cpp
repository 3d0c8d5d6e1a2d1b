// The reader's hot paths below the handler: UTF-8 to UTF-16 decoding of names and texts,
// refilling the attribute map for each element, and scanning matrix values.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchFixedFormat.h"
#include "BenchRandom.h"
#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVString.h"
#include "reader/internal/TORVEBOMNumberScanner.h"

namespace {

// What the driver decodes for one Child, most often: a name, a number, a line end, and a
// name with a letter outside ASCII.
const std::string kTexts[] = {"Bearing 6204-2RS 017.42", "         719.913948180266743", "\n",
                              "Seal \xC3\x98" "40 003.7"};

// The argument picks one of kTexts. Constructing and destroying the string both fall inside the
// timed loop, unlike in DecodeKeptBlock.
void DecodeNew(benchmark::State& state) {
  const std::string& text = kTexts[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    TORVString decoded(text.data(), text.size(), nullptr);
    benchmark::DoNotOptimize(decoded.data());
  }
  // Counts the UTF-8 bytes read, not the UTF-16 units made: the last text has 15 bytes but 14
  // characters, as one letter takes two bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// Both ends are included, so 0 to 3 covers the four texts; another text needs a larger upper end.
BENCHMARK(DecodeNew)->DenseRange(0, 3);

void DecodeKeptBlock(benchmark::State& state) {
  const std::string& text = kTexts[static_cast<std::size_t>(state.range(0))];
  // Lives outside the loop, so each pass assigns over the result of the pass before, and
  // construction is not timed.
  TORVString decoded;
  for (auto _ : state) {
    decoded.assignUTF8(text.data(), text.size());
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeKeptBlock)->DenseRange(0, 3);

// A Child's attributes, as the driver puts them into the map of each element.
struct Attribute {
  TORVString name;
  TORVString value;
};
// Built once, so the timed loops only read it. Entry 1, Identifier, is the one both map benchmarks
// look up after each refill.
const std::vector<Attribute>& ChildAttributes() {
  static const std::vector<Attribute> attributes = {{TORVString(u"Name"), TORVString(u"Bearing 6204-2RS 017.42")},
                                                    {TORVString(u"Identifier"), TORVString(u"Bearing 6204-2RS 017.42")},
                                                    {TORVString(u"PID"), TORVString(u"123457")},
                                                    {TORVString(u"Color"), TORVString(u"#C0C0C0")},
                                                    {TORVString(u"GUID"), TORVString(u"3F2504E0-4F89-11D3-9A0C-0305E82C3301")}};
  return attributes;
}

void AttributeMapRefill(benchmark::State& state) {
  // One map serves all iterations, as the aim is the cost of emptying and refilling rather than of
  // building.
  TORVHashMap<TORVString> map(12, false);
  const std::vector<Attribute>& attributes = ChildAttributes();
  TORVString out;
  for (auto _ : state) {
    // Only the first iteration finds the map empty and skips Clear.
    if (map.GetCount() != 0) map.Clear();
    for (const Attribute& attribute : attributes) map.Add(attribute.name, attribute.value);
    map.Get(attributes[1].name, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the five attributes added; the single Get per pass is spread over them. StdMapRefill
  // counts the same way, so the two rates can be compared.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * attributes.size()));
}
BENCHMARK(AttributeMapRefill);

void StdMapRefill(benchmark::State& state) {
  std::unordered_map<std::u16string, std::u16string> map;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  // Converted before timing, so the loop below works on ready std::u16string pairs.
  for (const Attribute& attribute : ChildAttributes())
    attributes.emplace_back(std::u16string(attribute.name.data(), attribute.name.length()),
                            std::u16string(attribute.value.data(), attribute.value.length()));
  std::u16string out;
  for (auto _ : state) {
    map.clear();
    for (const auto& attribute : attributes) map.emplace(attribute.first, attribute.second);
    // The iterator is used without a check because the loop above has just added this key, so find
    // cannot return end().
    out = map.find(attributes[1].first)->second;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * attributes.size()));
}
BENCHMARK(StdMapRefill);

// Matrix values in the writer's form, as the generator's positions hold them.
std::vector<TORVString> MatrixTexts() {
  // A constant seed, so both runs of ScanMatrixValue get the same texts.
  BenchRandom random(11);
  std::vector<TORVString> texts;
  char text[kFixedFormatCapacity];
  // The scan loop wraps with & 4095, so the count has to stay in step with that mask.
  for (int i = 0; i < 4096; ++i) {
    double value = 0.0;
    switch (i % 8) {
      case 0: case 1: case 2: value = 0.0; break;
      case 3: value = 1.0; break;
      // Doubling, rounding and halving gives the nearest multiple of 0.5: 10.3 becomes 20.6, then
      // 21, then 10.5.
      case 4: value = std::round((random.Unit() * 3000 - 1500) * 2) / 2; break;
      default: value = random.Unit() * 5000 - 2500; break;
    }
    std::size_t length = FormatFixed28(value, text);
    texts.emplace_back(text, length, "US-ASCII");
  }
  return texts;
}

// The argument chooses the scanner's mode: 1 reads plain decimals directly, 0 sends everything
// through strtod. Texts and scanner are made before the loop, so only Scan is timed.
void ScanMatrixValue(benchmark::State& state) {
  const std::vector<TORVString> texts = MatrixTexts();
  const TORVEBOMNumberScanner scanner(state.range(0) != 0);
  std::size_t i = 0;
  double value = 0;
  for (auto _ : state) {
    scanner.Scan(texts[i++ & 4095], value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  // Both runs share one function name, so the label tells them apart in the output.
  state.SetLabel(state.range(0) != 0 ? "plain decimals read directly" : "everything through strtod");
}
BENCHMARK(ScanMatrixValue)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
