#include "host/CheckReportJson.h"

#include <nlohmann/json.hpp>

namespace ebomhost {
namespace {
using Json = nlohmann::ordered_json;

Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

Json Finding(const TORVEBOMFinding& finding) {
  return {{"code", finding.code},
          {"severity", TORVEBOMSeverityName(finding.severity)},
          {"path", OrNull(finding.path)},
          {"document", OrNull(finding.document)},
          {"text", finding.text}};
}

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

void CheckReportJson::WriteReport(const std::string& eBomFile, const TORVEBOMCheckReport& report,
                                  const TORVEBOMFindingPolicy& policy, std::ostream& out) {
  int bySeverity[3] = {0, 0, 0};
  int problems = 0;
  for (const TORVEBOMFinding& finding : report.findings) {
    if (!policy.IsShown(finding)) continue;
    ++bySeverity[static_cast<int>(finding.severity)];
    if (policy.IsProblem(finding)) ++problems;
  }
  const TORVEBOMCheckCounts& counts = report.counts;
  const Json countsObject{{"instances", counts.instances},
                          {"removed", counts.removed},
                          {"linked", counts.linked},
                          {"documents", counts.documents},
                          {"references", counts.references},
                          {"representations", counts.representations},
                          {"boundRepresentations", counts.boundRepresentations},
                          {"errors", bySeverity[static_cast<int>(TORVEBOMSeverity::Error)]},
                          {"warnings", bySeverity[static_cast<int>(TORVEBOMSeverity::Warning)]},
                          {"infos", bySeverity[static_cast<int>(TORVEBOMSeverity::Info)]},
                          {"problems", problems}};
  out << "{\"file\":" << Dump(eBomFile) << ",\"counts\":" << Dump(countsObject) << ",\"findings\":[";
  bool first = true;
  for (const TORVEBOMFinding& finding : report.findings) {
    if (!policy.IsShown(finding)) continue;
    out << (first ? "" : ",") << Dump(Finding(finding));
    first = false;
  }
  out << "]}\n";
}

void CheckReportJson::WriteFailure(const std::string& eBomFile, const std::string& message, std::ostream& out) {
  out << Dump(Json{{"file", eBomFile}, {"error", message}}) << "\n";
}

void CheckReportJson::WriteFindings(const std::vector<TORVEBOMFinding>& findings, std::ostream& out) {
  out << "[";
  for (std::size_t i = 0; i < findings.size(); ++i) out << (i == 0 ? "\n" : ",\n") << Dump(Finding(findings[i]));
  out << (findings.empty() ? "]" : "\n]");
}

}  // namespace ebomhost
