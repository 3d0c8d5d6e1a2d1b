/*
 * Turns a check report into the summary and findings of a command's result. The policy decides
 * which findings are listed and which of those are problems, while the other counts are taken from
 * the report as they are.
 */
#include "host/output/CheckRecord.h"

namespace ebomhost {
namespace {
using Json = nlohmann::ordered_json;

// The key stays in the object with a null, so an absent path is not an empty string.
Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }
}  // namespace

void CheckRecord::Fill(const TORVEBOMCheckReport& report, const TORVEBOMFindingPolicy& policy,
                       CommandResult& result) {
  const TORVEBOMCheckCounts& counts = report.counts;
  // Made an array at once, so that a report without shown findings gives [] and not null.
  Json findings = Json::array();
  int problems = 0;
  for (const TORVEBOMFinding& finding : report.findings) {
    if (!policy.IsShown(finding)) continue;
    if (policy.IsProblem(finding)) ++problems;
    findings.push_back({{"code", finding.code},
                        {"severity", TORVEBOMSeverityName(finding.severity)},
                        {"path", OrNull(finding.path)},
                        {"document", OrNull(finding.document)},
                        {"text", finding.text}});
  }
  result.summary = {{"instances", counts.instances},
                      {"dropped", counts.removed},
                      {"linked", counts.linked},
                      {"unresolved", counts.unresolved},
                      {"documents", counts.documents},
                      {"references", counts.references},
                      {"representations", counts.representations},
                      {"boundRepresentations", counts.boundRepresentations},
                      {"findings", findings.size()},
                      {"problems", problems}};
  // Moved last, since the summary above still reads the list's size.
  result.findings = std::move(findings);
}

}  // namespace ebomhost
