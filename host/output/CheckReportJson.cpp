/*
 * Writes check results as JSON straight to a stream, with the punctuation supplied by hand through
 * Raw. A checked file yields one line, either a report or a failure, both starting with "file".
 * The private Finding function gives findings the same form in the report and in the separate
 * list.
 */
#include "host/output/CheckReportJson.h"

#include "host/output/JsonStream.h"

namespace ebomhost {
namespace {
void TextOrNull(JsonStream& json, const std::string& text) {
  if (text.empty())
    json.Raw("null");
  else
    json.String(text);
}

void Finding(JsonStream& json, const TORVEBOMFinding& finding) {
  json.Raw("{").Key("code").String(finding.code);
  json.Raw(",").Key("severity").String(std::string(TORVEBOMSeverityName(finding.severity)));
  json.Raw(",").Key("path");
  TextOrNull(json, finding.path);
  json.Raw(",").Key("document");
  TextOrNull(json, finding.document);
  json.Raw(",").Key("text").String(finding.text).Raw("}");
}
}  // namespace

// Goes over the findings twice, because the totals stand before the list in the output. Both
// passes must use the same IsShown test, or the totals would not match the list.
void CheckReportJson::WriteReport(const std::string& eBomFile, const TORVEBOMCheckReport& report,
                                  const TORVEBOMFindingPolicy& policy, std::ostream& out) {
  // Indexed by the severity's enum value, so the severities must stay within 0 to 2. A problem is
  // counted in its severity as well: one shown error that is a problem adds 1 to "errors" and 1 to
  // "problems".
  int bySeverity[3] = {0, 0, 0};
  int problems = 0;
  for (const TORVEBOMFinding& finding : report.findings) {
    if (!policy.IsShown(finding)) continue;
    ++bySeverity[static_cast<int>(finding.severity)];
    if (policy.IsProblem(finding)) ++problems;
  }
  const TORVEBOMCheckCounts& counts = report.counts;
  JsonStream json(out);
  json.Raw("{").Key("file").String(eBomFile).Raw(",").Key("counts");
  json.Raw("{").Key("instances").Integer(counts.instances);
  json.Raw(",").Key("removed").Integer(counts.removed);
  json.Raw(",").Key("linked").Integer(counts.linked).Raw(",").Key("unresolved").Integer(counts.unresolved);
  json.Raw(",").Key("documents").Integer(counts.documents);
  json.Raw(",").Key("references").Integer(counts.references);
  json.Raw(",").Key("representations").Integer(counts.representations);
  json.Raw(",").Key("boundRepresentations").Integer(counts.boundRepresentations);
  json.Raw(",").Key("errors").Integer(bySeverity[static_cast<int>(TORVEBOMSeverity::Error)]);
  json.Raw(",").Key("warnings").Integer(bySeverity[static_cast<int>(TORVEBOMSeverity::Warning)]);
  json.Raw(",").Key("infos").Integer(bySeverity[static_cast<int>(TORVEBOMSeverity::Info)]);
  json.Raw(",").Key("problems").Integer(problems).Raw("},").Key("findings").Raw("[");
  // Hidden findings are skipped, so the index cannot tell where a comma belongs.
  bool first = true;
  for (const TORVEBOMFinding& finding : report.findings) {
    if (!policy.IsShown(finding)) continue;
    if (!first) json.Raw(",");
    Finding(json, finding);
    first = false;
  }
  json.Raw("]}\n");
}

void CheckReportJson::WriteFailure(const std::string& eBomFile, const std::string& message, std::ostream& out) {
  JsonStream json(out);
  json.Raw("{").Key("file").String(eBomFile).Raw(",").Key("error").String(message).Raw("}\n");
}

// Takes no policy: the caller hands over just what is to be listed. An empty list gives "[]", and
// no newline follows the closing bracket, as the array is part of a larger document.
void CheckReportJson::WriteFindings(const std::vector<TORVEBOMFinding>& findings, JsonStream& json) {
  json.Raw("[");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    json.Raw(i == 0 ? "\n" : ",\n");
    Finding(json, findings[i]);
  }
  json.Raw(findings.empty() ? "]" : "\n]");
}

}  // namespace ebomhost
