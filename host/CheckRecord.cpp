/*
 * Condenses a check or a benchmark into counts and findings for BatchNote. For a check, the policy
 * first filters the findings, and the shown ones are then copied into a JSON array and counted as
 * problems where they are such. The summary is noted before the findings, since it takes its count
 * from the same array.
 */
#include "host/CheckRecord.h"

#include "host/BatchNote.h"

namespace ebomhost {
namespace {
using Json = nlohmann::ordered_json;

Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }
}  // namespace

void CheckRecord::Note(const TORVEBOMCheckReport& report, const TORVEBOMFindingPolicy& policy) {
  const TORVEBOMCheckCounts& counts = report.counts;
  // Starts as an array so that a check without findings gives [] and not null.
  Json findings = Json::array();
  int problems = 0;
  for (const TORVEBOMFinding& finding : report.findings) {
    // A finding that is not shown adds to neither the list nor the problem count.
    if (!policy.IsShown(finding)) continue;
    if (policy.IsProblem(finding)) ++problems;
    findings.push_back({{"code", finding.code},
                        {"severity", TORVEBOMSeverityName(finding.severity)},
                        {"path", OrNull(finding.path)},
                        {"document", OrNull(finding.document)},
                        {"text", finding.text}});
  }
  BatchNote::Summary({{"instances", counts.instances},
                      {"dropped", counts.removed},
                      {"linked", counts.linked},
                      {"documents", counts.documents},
                      {"references", counts.references},
                      {"representations", counts.representations},
                      {"boundRepresentations", counts.boundRepresentations},
                      {"findings", findings.size()},
                      {"problems", problems}});
  // Handed over last: after the move findings.size() would no longer be reliable.
  BatchNote::Findings(std::move(findings));
}

void CheckRecord::Note(const BenchResult& result) {
  BatchNote::Summary({{"instances", result.instances},
                      {"documents", result.documents},
                      {"references", result.references},
                      {"loadSeconds", result.loadSeconds},
                      {"totalSeconds", result.totalSeconds}});
}

}  // namespace ebomhost
