/*
 * Lists the Set.Parameter names found in an assembly tree and finds near matches for a name that
 * was mistyped. List hands a Gatherer the property sets of the documents and then those of the
 * nodes, one carrier per call, and the Gatherer merges equal names into one use. Nearest ranks
 * such a list by edit distance with letter case folded, and Suggestion runs both to build the tail
 * of an error message.
 */
#include "bom/TORVEBOMBomCatalog.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "bom/internal/TORVEBOMBomLower.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
using Kind = TORVEBOMPropertySetKind;

// Edits (insert, delete, replace) from one text to the other.
std::size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit table is enough: after round i, row[j] holds the edits from the first i
  // bytes of `a` to the first j bytes of `b`. "mas" to "mass" gives 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous round's row[j - 1], which the inner loop has already overwritten when the
    // replace step needs it.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Adds the parameters of `sets` to the catalogue, each name once per carrier.
struct Gatherer {
  std::vector<TORVEBOMBomParameterUse>& uses;
  // Maps a full name to its position in `uses`. `types` and `lastCarrier` use the same positions,
  // so the three vectors must grow together.
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::vector<int>> types;
  std::vector<int> lastCarrier;
  std::string name;

  void Add(const TORVEBOMAssemblyPropertySets& sets, bool document, int carrier) {
    for (Kind kind : {Kind::Ordinary, Kind::BIM}) {
      for (int s = 0; s < sets.GetCount(kind); ++s) {
        const TORVEBOMAssemblyPropertySet* set = sets.GetSet(kind, s);
        for (const TORVEBOMAssemblyParam& param : set->params) {
          name = set->name.toUTF8();
          name += '.';
          name += param.name.toUTF8();
          // uses.size() is read before the push_back below, so it is the position the new entry
          // gets; for a known name emplace changes nothing and `at` gives the old position.
          auto [at, added] = index.emplace(name, uses.size());
          if (added) {
            uses.push_back({name, 0, 0, {}});
            types.emplace_back();
            // -2 equals no carrier key, as nodes give 0 and up and documents -3 and down, so the
            // first carrier is counted.
            lastCarrier.push_back(-2);
          }
          const std::size_t u = at->second;
          const int key = document ? -3 - carrier : carrier;  // documents and nodes apart
          // A carrier whose sets repeat a name counts once. This works because Add finishes one
          // carrier before the next begins. Document 1 has key -4 and node 1 has key 1, so the two
          // do not hide each other.
          if (lastCarrier[u] != key) {
            lastCarrier[u] = key;
            (document ? uses[u].documents : uses[u].instances) += 1;
          }
          if (std::find(types[u].begin(), types[u].end(), param.valueType) == types[u].end())
            types[u].push_back(param.valueType);
        }
      }
    }
  }
};
}  // namespace

const char* TORVEBOMBomCatalog::ValueTypeName(int valueType, std::string& buffer) {
  // The result may point into `buffer`, so it holds only until the buffer changes; List copies it
  // into a string at once.
  if (const char* name = TORVEBOMAssemblyValueTypeName(valueType)) return name;
  buffer = "type " + std::to_string(valueType);
  return buffer.c_str();
}

std::vector<TORVEBOMBomParameterUse> TORVEBOMBomCatalog::List(const TORVEBOMAssemblyTree& tree) {
  std::vector<TORVEBOMBomParameterUse> uses;
  Gatherer gatherer{uses, {}, {}, {}, {}};
  for (int d = 0; d < tree.GetDocumentCount(); ++d) gatherer.Add(tree.GetDocument(d)->propertySets, true, d);
  for (int n = 0; n < tree.GetNodeCount(); ++n) gatherer.Add(tree.GetNodePropertySets(n), false, n);
  std::string buffer;
  for (std::size_t u = 0; u < uses.size(); ++u) {
    // Sorted by type number, so the order of the type names does not depend on which value came
    // first.
    std::sort(gatherer.types[u].begin(), gatherer.types[u].end());
    for (int type : gatherer.types[u]) uses[u].valueTypes.push_back(ValueTypeName(type, buffer));
  }
  return uses;
}

std::vector<std::string> TORVEBOMBomCatalog::Nearest(const std::vector<TORVEBOMBomParameterUse>& uses,
                                                     const std::string& text, std::size_t count) {
  const std::string wanted = TORVEBOMBomLower(text);
  const std::size_t dot = wanted.find('.');
  const std::string wantedParam = dot == std::string::npos ? wanted : wanted.substr(dot + 1);
  std::vector<std::pair<std::size_t, std::size_t>> scored;  // (distance, use)
  for (std::size_t u = 0; u < uses.size(); ++u) {
    const std::string name = TORVEBOMBomLower(uses[u].name);
    const std::size_t nameDot = name.find('.');
    const std::string param = nameDot == std::string::npos ? name : name.substr(nameDot + 1);
    // The better of two distances, so a parameter typed without its set still matches: "mass" is 6
    // edits from "props.mass" but 0 from its parameter part.
    std::size_t distance = std::min(Distance(wanted, name), Distance(wantedParam, param));
    std::size_t common = 0;
    while (common < param.size() && common < wantedParam.size() && param[common] == wantedParam[common]) ++common;
    // A name that holds the text, or shares its first four bytes, is lifted to distance 1, behind
    // exact hits only. An empty parameter must be kept out, since an empty string is found in
    // every name.
    if (!wantedParam.empty() && (name.find(wantedParam) != std::string::npos ||
                                 wantedParam.find(param) != std::string::npos || common >= 4))
      distance = std::min<std::size_t>(distance, 1);
    // Longer texts may differ more: up to 8 bytes allow 2 edits, 12 bytes allow 4.
    const std::size_t allowed = std::max<std::size_t>(2, wantedParam.size() / 3);
    if (distance <= allowed) scored.emplace_back(distance, u);
  }
  // Stable, so names at equal distance keep their order in `uses`.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < scored.size() && names.size() < count; ++i) names.push_back(uses[scored[i].second].name);
  return names;
}

std::string TORVEBOMBomCatalog::Suggestion(const TORVEBOMAssemblyTree& tree, const std::string& text) {
  const std::vector<std::string> names = Nearest(List(tree), text);
  if (names.empty()) return {};
  std::string line = "; did you mean ";
  for (std::size_t i = 0; i < names.size(); ++i)
    line += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return line + "? (ebom bom --list-columns lists them all)";
}
