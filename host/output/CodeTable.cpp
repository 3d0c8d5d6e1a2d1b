/*
 * Prints the finding codes in the order of their table, one line for each.
 */
#include "host/output/CodeTable.h"

#include <string>

#include "check/TORVEBOMFindingCodes.h"

namespace ebomhost {

void CodeTable::Print(std::ostream& out) {
  for (const TORVEBOMFindingCode& code : TORVEBOMFindingCodes()) {
    std::string severity = TORVEBOMSeverityName(code.severity);
    // Pads or cuts to seven characters, so "error" gets two spaces and the columns align.
    severity.resize(7, ' ');
    out << code.code << "  " << severity << "  " << code.meaning << "; what to do: " << code.action
        << (code.reserved ? " (reserved: no check makes it yet)" : "") << '\n';
  }
}

}  // namespace ebomhost
