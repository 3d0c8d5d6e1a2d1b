#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "check/TORVEBOMCheck.h"
#include "check/TORVEBOMFindingPolicy.h"

namespace ebomhost {

class JsonStream;

// The JSON forms of the findings (described in the README): one object per checked
// file on one line, {"file", "counts", "findings"} or {"file", "error"}, and the
// findings list that `ebom json --findings` adds to the model.
class CheckReportJson {
 public:
  static void WriteReport(const std::string& eBomFile, const TORVEBOMCheckReport& report,
                          const TORVEBOMFindingPolicy& policy, std::ostream& out);
  static void WriteFailure(const std::string& eBomFile, const std::string& message, std::ostream& out);
  // A JSON array, one finding per line.
  static void WriteFindings(const std::vector<TORVEBOMFinding>& findings, JsonStream& json);
};

}  // namespace ebomhost
