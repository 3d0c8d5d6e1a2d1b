#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bom/TORVEBOMBomExport.h"

// What a BOM reader looks for in a row beyond the structure: each role is one
// property-set parameter ("Set.Parameter") of the file.
enum class TORVEBOMBomRole { PartNumber, Description, Revision, Quantity, UnitOfMeasure };
constexpr int kTORVEBOMBomRoleCount = 5;

// The parameter of each role as the caller names it; an empty name lets the engine
// recognise the parameter by its common names (TORVEBOMBomRoleDefaults), letter case
// ignored. An instance's quantity parameter is its multiplicity (1 without one); the
// unit of measure is "EA" without one.
struct TORVEBOMBomRoles {
  std::array<std::string, kTORVEBOMBomRoleCount> parameters;
  std::string& operator[](TORVEBOMBomRole role) { return parameters[static_cast<std::size_t>(role)]; }
  const std::string& operator[](TORVEBOMBomRole role) const { return parameters[static_cast<std::size_t>(role)]; }
};

// "part-number", "description", "revision", "quantity", "uom": the column key of the
// role (the quantity role has none of its own: it makes the quantity column) and the
// name of its setting.
TORVEBOMBOM_EXPORT const char* TORVEBOMBomRoleKey(TORVEBOMBomRole role) noexcept;
// "Part number", "Description", "Revision", "Quantity", "UoM".
TORVEBOMBOM_EXPORT const char* TORVEBOMBomRoleTitle(TORVEBOMBomRole role) noexcept;
// The parameter names recognised for the role: PartNumber, PartNo, Part_Number,
// ItemNumber; Description; Revision, Rev; Quantity, Qty; UoM, Unit.
TORVEBOMBOM_EXPORT std::vector<std::string> TORVEBOMBomRoleDefaults(TORVEBOMBomRole role);

// Reads a settings file of "role = Set.Parameter" lines (roles by their key; '#'
// starts a comment; blanks ignored) into `roles`, leaving roles named on the command
// line (already set) as they are. False with one sentence in `error` for a line that
// is no setting or names no role.
TORVEBOMBOM_EXPORT bool TORVEBOMBomReadRoleSettings(const std::string& text, TORVEBOMBomRoles& roles,
                                                    std::string& error);
