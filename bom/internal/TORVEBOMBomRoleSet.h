#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bom/TORVEBOMBomParameter.h"
#include "bom/TORVEBOMBomRoles.h"

class TORVEBOMAssemblyTree;
class TORVEBOMBomWalk;
struct TORVEBOMBomFinding;

// The role parameters of one table, found once: those the caller named, else the
// parameter of the tree whose name is a common name of the role (the one carried most
// when several sets have one).
class TORVEBOMBomRoleSet {
 public:
  // False with one sentence in `error` for a named parameter the tree does not carry.
  bool Resolve(const TORVEBOMAssemblyTree& tree, const TORVEBOMBomRoles& roles, std::string& error);
  bool Has(TORVEBOMBomRole role) const noexcept { return m_has[Index(role)]; }
  const TORVEBOMBomParameter& Get(TORVEBOMBomRole role) const noexcept { return m_parameters[Index(role)]; }
  const TORVEBOMBomParameter* Quantity() const noexcept {
    return Has(TORVEBOMBomRole::Quantity) ? &Get(TORVEBOMBomRole::Quantity) : nullptr;
  }
  // ("part number", name), ... as the metadata states them.
  std::vector<std::pair<std::string, std::string>> Describe() const;

  // The findings that do not depend on the view: quantities, units of measure (by
  // `uomOf`, one id per occurrence with the names in `uomNames`), roles missing on
  // some parts, part numbers shared by documents. `firstOf` is the first occurrence of
  // each document (-1 for none).
  void Find(const TORVEBOMBomWalk& walk, const std::vector<int>& firstOf, const std::vector<std::int32_t>& uomOf,
            const std::vector<std::string>& uomNames, std::vector<TORVEBOMBomFinding>& findings) const;

 private:
  static std::size_t Index(TORVEBOMBomRole role) noexcept { return static_cast<std::size_t>(role); }
  std::array<TORVEBOMBomParameter, kTORVEBOMBomRoleCount> m_parameters;
  std::array<bool, kTORVEBOMBomRoleCount> m_has{};
};
