#pragma once
#include <ostream>
#include <string>

#include "check/TORVEBOMCheck.h"
#include "check/TORVEBOMFindingPolicy.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The report of `ebom check` as lines for stdout: the counts, then one line per shown
// finding, "  <verdict>: <path>: <text> [<code>]" (no path for a
// finding about a document, a reference or the file), where the verdict of a missing
// component says what became of it and that of any other finding is its severity.
// Control characters of names and paths are escaped (TerminalText). `verbose` adds
// every resolved instance.
class CheckReportText {
 public:
  static void Print(const TORVEBOMAssemblyTree& tree, const TORVEBOMCheckReport& report, const std::string& eBomFile,
                    bool keptMissing, bool verbose, const TORVEBOMFindingPolicy& policy, std::ostream& out);
  // The two parts of a line that other front ends show too: the verdict, and the
  // text with its code, "<text> [<code>]".
  static const char* Verdict(const TORVEBOMFinding& finding);
  static std::string Detail(const TORVEBOMFinding& finding);
};

}  // namespace ebomhost
