#pragma once
#include <string>
#include <vector>

#include "check/TORVEBOMCheckExport.h"
#include "check/TORVEBOMFinding.h"

// One entry of the table of codes. A code keeps its meaning and severity for good; a
// check that goes away leaves its code unused.
struct TORVEBOMFindingCode {
  const char* code;
  TORVEBOMSeverity severity;
  const char* meaning;
  const char* action;
  // Reserved: named in the table, not produced by any check yet.
  bool reserved;
};

// Every code, in the order of the README's table.
TORVEBOMCHECK_EXPORT const std::vector<TORVEBOMFindingCode>& TORVEBOMFindingCodes();
// The entry of `code` (letters as written), null for a code that does not exist.
TORVEBOMCHECK_EXPORT const TORVEBOMFindingCode* TORVEBOMFindFindingCode(const std::string& code);
