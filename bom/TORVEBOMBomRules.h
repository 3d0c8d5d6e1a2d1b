#pragma once
#include <string>
#include <utility>
#include <vector>

#include "bom/TORVEBOMBomExport.h"

// What the walk counts. The defaults are the rules every output states in its header
// or metadata (TORVEBOMBomDescribeRules):
//   suppressed instances are left out, with everything below them;
//   hidden instances are counted;
//   instances of a document marked missing (kept when the file is read keeping its
//   missing components) are counted and marked "missing";
//   instances whose RefLink names no document are listed apart: the indented view
//   shows them marked "unresolved", every other view and roll-up leaves them out and
//   lists them in GetUnresolved. Their children are walked as usual.
struct TORVEBOMBomRules {
  bool includeSuppressed = false;
  bool includeHidden = true;
  bool includeMissing = true;
};

// The rules as ("suppressed", "left out"), ("hidden", "counted"),
// ("missing", "counted and marked"), ("unresolved", "listed apart"), in this order.
TORVEBOMBOM_EXPORT std::vector<std::pair<std::string, std::string>> TORVEBOMBomDescribeRules(
    const TORVEBOMBomRules& rules);
