/*
 * Holds the fixed key, title and recognised parameter names of each BOM role, and reads role
 * settings from text. The reader finds a role by comparing the typed key with TORVEBOMBomRoleKey
 * for each index below kTORVEBOMBomRoleCount, so the enum order, the count and the positions in
 * `parameters` have to stay in step. In the three lookups the default branch answers for
 * UnitOfMeasure.
 */
#include "bom/TORVEBOMBomRoles.h"

#include <sstream>

namespace {
std::string Trimmed(const std::string& text) {
  // The carriage return is trimmed too, so lines that end in CRLF read like the others.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}
}  // namespace

const char* TORVEBOMBomRoleKey(TORVEBOMBomRole role) noexcept {
  switch (role) {
    case TORVEBOMBomRole::PartNumber:
      return "part-number";
    case TORVEBOMBomRole::Description:
      return "description";
    case TORVEBOMBomRole::Revision:
      return "revision";
    case TORVEBOMBomRole::Quantity:
      return "quantity";
    default:
      return "uom";
  }
}

const char* TORVEBOMBomRoleTitle(TORVEBOMBomRole role) noexcept {
  switch (role) {
    case TORVEBOMBomRole::PartNumber:
      return "Part number";
    case TORVEBOMBomRole::Description:
      return "Description";
    case TORVEBOMBomRole::Revision:
      return "Revision";
    case TORVEBOMBomRole::Quantity:
      return "Quantity";
    default:
      return "UoM";
  }
}

std::vector<std::string> TORVEBOMBomRoleDefaults(TORVEBOMBomRole role) {
  switch (role) {
    case TORVEBOMBomRole::PartNumber:
      return {"PartNumber", "PartNo", "Part_Number", "ItemNumber"};
    case TORVEBOMBomRole::Description:
      return {"Description"};
    case TORVEBOMBomRole::Revision:
      return {"Revision", "Rev"};
    case TORVEBOMBomRole::Quantity:
      return {"Quantity", "Qty"};
    default:
      return {"UoM", "Unit"};
  }
}

bool TORVEBOMBomReadRoleSettings(const std::string& text, TORVEBOMBomRoles& roles, std::string& error) {
  std::istringstream in(text);
  int number = 0;
  TORVEBOMBomRoles read;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::size_t hash = line.find('#');
    // The first '#' cuts the line even inside a value, so a parameter name holding one cannot be
    // given here.
    if (hash != std::string::npos) line.resize(hash);
    line = Trimmed(line);
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    const std::string key = equals == std::string::npos ? std::string() : Trimmed(line.substr(0, equals));
    const std::string value = equals == std::string::npos ? std::string() : Trimmed(line.substr(equals + 1));
    bool known = false;
    for (int r = 0; r < kTORVEBOMBomRoleCount; ++r) {
      if (key != TORVEBOMBomRoleKey(static_cast<TORVEBOMBomRole>(r))) continue;
      // A role given on two lines keeps the later value.
      read.parameters[static_cast<std::size_t>(r)] = value;
      known = true;
    }
    if (!known || value.empty()) {
      error = "line " + std::to_string(number) +
              " is no setting \"role = Set.Parameter\" (roles: part-number, description, revision, quantity, uom)";
      return false;
    }
  }
  // Reached only when no line failed: the settings gather in `read` first, so a bad line leaves
  // `roles` as it was.
  for (std::size_t r = 0; r < read.parameters.size(); ++r)
    if (roles.parameters[r].empty()) roles.parameters[r] = read.parameters[r];
  return true;
}
