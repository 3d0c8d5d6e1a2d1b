/*
 * Binds each role of a table to a parameter of the tree and reports what is doubtful in the data
 * found through them. Resolve comes first: it takes the parameter the caller named, or picks one
 * from the catalog by the role's common names, and sets the flag that Has reads. Describe and Find
 * then work from those bindings without changing them. Find also needs a walk of the same tree
 * built with this set's quantity parameter, and turns what it meets into findings that carry the
 * occurrences concerned.
 */
#include "bom/internal/TORVEBOMBomRoleSet.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "bom/TORVEBOMBomCatalog.h"
#include "bom/TORVEBOMBomTable.h"
#include "bom/TORVEBOMBomWalk.h"
#include "bom/internal/TORVEBOMBomLower.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
// Two roles have wording of their own for messages; the others show their key.
const char* Spoken(TORVEBOMBomRole role) {
  switch (role) {
    case TORVEBOMBomRole::PartNumber:
      return "part number";
    case TORVEBOMBomRole::UnitOfMeasure:
      return "uom";
    default:
      return TORVEBOMBomRoleKey(role);
  }
}

// "A, B, C and 4 more" for a finding's message.
std::string Listed(const std::vector<std::string>& names) {
  // With 14 names the first ten are written out, then "and 4 more".
  constexpr std::size_t kShown = 10;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) text += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Whether the parameter part of "Set.Parameter" (after any of its dots) is one of the
// role's common names.
bool CommonName(const std::string& name, const std::vector<std::string>& defaults) {
  // A set name may hold dots itself, so each dot is tried as the border: "A.B.C" is tested as
  // "B.C", then as "C". A name without a dot never matches.
  for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
    const std::string param = TORVEBOMBomLower(name.substr(dot + 1));
    if (std::any_of(defaults.begin(), defaults.end(), [&](const std::string& d) { return TORVEBOMBomLower(d) == param; }))
      return true;
  }
  return false;
}

// The nearest names to a role parameter the file lacks, and the file's parameters with
// one of the role's common names.
std::string Suggestion(const TORVEBOMAssemblyTree& tree, TORVEBOMBomRole role, const std::string& named) {
  const std::vector<TORVEBOMBomParameterUse> uses = TORVEBOMBomCatalog::List(tree);
  std::vector<std::string> names = TORVEBOMBomCatalog::Nearest(uses, named);
  const std::vector<std::string> defaults = TORVEBOMBomRoleDefaults(role);
  // Common names only fill up the list while it holds fewer than five, and a name already among
  // the nearest is not repeated.
  for (const TORVEBOMBomParameterUse& use : uses)
    if (names.size() < 5 && CommonName(use.name, defaults) && std::find(names.begin(), names.end(), use.name) == names.end())
      names.push_back(use.name);
  if (names.empty()) return {};
  std::string line = "; did you mean ";
  for (std::size_t i = 0; i < names.size(); ++i)
    line += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return line + "? (ebom bom --list-columns lists them all)";
}
}  // namespace

// Roles are taken in the order of their enumeration, and the first named parameter that is not
// found ends the search, so error holds one sentence and the later roles stay unbound. Flags are
// set but not cleared here, so call it on a fresh set.
bool TORVEBOMBomRoleSet::Resolve(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRoles& roles,
                                 std::string& error) {
  std::vector<TORVEBOMBomParameterUse> uses;
  bool listed = false;
  for (int r = 0; r < kTORVEBOMBomRoleCount; ++r) {
    const TORVEBOMBomRole role = static_cast<TORVEBOMBomRole>(r);
    const std::string& named = roles[role];
    const std::size_t i = Index(role);
    // "none" in any letter case switches the role off, with no search by common names either.
    if (TORVEBOMBomLower(named) == "none") continue;
    if (!named.empty()) {
      if (!TORVEBOMBomParameter::Find(tree, named, m_parameters[i])) {
        error = "no property set of the file has the parameter \"" + named + "\" (" + Spoken(role) + ")" +
                Suggestion(tree, role, named);
        return false;
      }
      m_has[i] = true;
      continue;
    }
    // The catalog is listed once, and only when some role is left unnamed.
    if (!listed) {
      uses = TORVEBOMBomCatalog::List(tree);
      listed = true;
    }
    const std::vector<std::string> defaults = TORVEBOMBomRoleDefaults(role);
    int best = -1;
    int carried = 0;
    for (std::size_t u = 0; u < uses.size(); ++u) {
      const std::string& name = uses[u].name;
      if (!CommonName(name, defaults)) continue;
      const int count = uses[u].instances + uses[u].documents;
      // Strictly more, so the first listed wins a tie and a parameter with a count of 0 is not
      // chosen: counts of 3, 5 and 5 pick the second.
      if (count > carried) {
        best = static_cast<int>(u);
        carried = count;
      }
    }
    if (best >= 0 && TORVEBOMBomParameter::Find(tree, uses[static_cast<std::size_t>(best)].name, m_parameters[i]))
      m_has[i] = true;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> TORVEBOMBomRoleSet::Describe() const {
  std::vector<std::pair<std::string, std::string>> lines;
  for (TORVEBOMBomRole role : {TORVEBOMBomRole::PartNumber, TORVEBOMBomRole::Description, TORVEBOMBomRole::Revision})
    if (Has(role)) lines.emplace_back(Spoken(role), Get(role).GetText());
  // Quantity and unit of measure get a line even when unbound, since the defaults 1 and EA then
  // apply.
  lines.emplace_back("quantity", Has(TORVEBOMBomRole::Quantity) ? Get(TORVEBOMBomRole::Quantity).GetText() : "1 per instance");
  lines.emplace_back("uom", Has(TORVEBOMBomRole::UnitOfMeasure) ? Get(TORVEBOMBomRole::UnitOfMeasure).GetText() + ", else EA" : "EA");
  return lines;
}

// Findings come in a fixed order: quantity faults, units, missing roles, shared numbers. firstOf
// needs one entry for each document, as its size also sizes the unit tables, and uomOf is either
// empty or as long as the occurrences.
void TORVEBOMBomRoleSet::Find(const TORVEBOMBomWalk& walk, const std::vector<int>& firstOf,
                              const std::vector<std::int32_t>& uomOf, const std::vector<std::string>& uomNames,
                              std::vector<TORVEBOMBomFinding>& findings) const {
  const TORVEBOMAssemblyTree& tree = walk.GetTree();
  const auto& occurrences = walk.GetOccurrences();
  auto nameOf = [&](int document) { return tree.GetDocument(document)->name.toUTF8(); };
  auto pathOf = [&](int occurrence) {
    return tree.GetPath(occurrences[static_cast<std::size_t>(occurrence)].node).toUTF8();
  };
  for (const TORVEBOMBomQuantityFault& fault : walk.GetQuantityFaults())
    findings.push_back({"quantity-not-a-count",
                        pathOf(fault.occurrence) + ": quantity " + Quoted(fault.value) + " (" +
                            Get(TORVEBOMBomRole::Quantity).GetText() +
                            ") is not a number of at least 0; counted as 1",
                        {fault.occurrence}});

  // Units of measure of each document, in order of first appearance.
  std::vector<std::vector<std::int32_t>> units(firstOf.size());
  std::vector<std::vector<int>> unitOccurrences(firstOf.size());
  // Starts at 1 to leave out the root occurrence.
  for (std::size_t o = 1; o < occurrences.size(); ++o) {
    const int document = tree.GetNode(occurrences[o].node)->document;
    if (document < 0 || uomOf.empty()) continue;
    std::vector<std::int32_t>& seen = units[static_cast<std::size_t>(document)];
    if (std::find(seen.begin(), seen.end(), uomOf[o]) != seen.end()) continue;
    seen.push_back(uomOf[o]);
    // Kept in step with units, so the finding points at the first occurrence in each unit, not at
    // every one.
    unitOccurrences[static_cast<std::size_t>(document)].push_back(static_cast<int>(o));
  }
  for (std::size_t d = 0; d < units.size(); ++d) {
    if (units[d].size() < 2) continue;
    std::vector<std::string> names;
    for (std::int32_t u : units[d]) names.push_back(uomNames[static_cast<std::size_t>(u)]);
    findings.push_back({"two-units-of-measure",
                        nameOf(static_cast<int>(d)) + " is counted in " + std::to_string(names.size()) +
                            " units of measure (" + Listed(names) + "): one row each, never added up",
                        unitOccurrences[d]});
  }

  // Roles missing on some parts: the documents below the root, by their first instance.
  for (TORVEBOMBomRole role : {TORVEBOMBomRole::PartNumber, TORVEBOMBomRole::Description, TORVEBOMBomRole::Revision}) {
    if (!Has(role)) continue;
    std::vector<std::string> lacking;
    std::vector<int> at;
    int parts = 0;
    for (std::size_t d = 0; d < firstOf.size(); ++d) {
      const int first = firstOf[d];
      // -1 is a document the walk did not meet and 0 is the root's; neither counts in the "of N
      // documents".
      if (first <= 0) continue;
      ++parts;
      // Only the first instance is asked, so its answer stands for the whole document.
      if (Get(role).OfNode(tree, occurrences[static_cast<std::size_t>(first)].node) != nullptr) continue;
      lacking.push_back(nameOf(static_cast<int>(d)));
      at.push_back(first);
    }
    if (!lacking.empty())
      findings.push_back({"role-missing",
                          std::string(Spoken(role)) + " " + Get(role).GetText() + " is missing on " +
                              std::to_string(lacking.size()) + " of " + std::to_string(parts) +
                              " documents: " + Listed(lacking),
                          at});
  }

  if (!Has(TORVEBOMBomRole::PartNumber)) return;
  std::map<std::string, std::vector<int>> byNumber;
  // The map sorts by number; this list keeps the numbers as they first come up by document index,
  // and the findings follow it.
  std::vector<std::string> order;
  for (std::size_t d = 0; d < firstOf.size(); ++d) {
    if (firstOf[d] <= 0) continue;
    const TORVEBOMAssemblyParam* param =
        Get(TORVEBOMBomRole::PartNumber).OfNode(tree, occurrences[static_cast<std::size_t>(firstOf[d])].node);
    // Documents with an empty number would otherwise all be reported as sharing it.
    if (param == nullptr || param->value.isEmpty()) continue;
    std::vector<int>& documents = byNumber[param->value.toUTF8()];
    if (documents.empty()) order.push_back(param->value.toUTF8());
    documents.push_back(static_cast<int>(d));
  }
  for (const std::string& number : order) {
    const std::vector<int>& documents = byNumber[number];
    if (documents.size() < 2) continue;
    std::vector<std::string> names;
    std::vector<int> at;
    for (int d : documents) {
      names.push_back(nameOf(d));
      at.push_back(firstOf[static_cast<std::size_t>(d)]);
    }
    findings.push_back({"part-number-shared",
                        "part number " + Quoted(number) + " is shared by " + std::to_string(names.size()) +
                            " documents: " + Listed(names),
                        at});
  }
}
