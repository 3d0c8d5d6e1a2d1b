/*
 * Decides from a finding's code and severity whether it is shown and whether it counts as a
 * problem. Validate is a separate step that the two tests do not call; they simply compare codes
 * with the lists.
 */
#include "check/TORVEBOMFindingPolicy.h"

#include <algorithm>

#include "check/TORVEBOMFindingCodes.h"

namespace {
bool Names(const std::vector<std::string>& codes, const std::string& code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Stops at the first unknown code and names the option it came from; an empty answer means that
// the list is in order.
std::string Unknown(const std::vector<std::string>& codes, const char* option) {
  for (const std::string& code : codes)
    if (TORVEBOMFindFindingCode(code) == nullptr) return std::string(option) + " names \"" + code + "\", which is no finding code";
  return std::string();
}
}  // namespace

std::string TORVEBOMFindingPolicy::Validate() const {
  std::string problem = Unknown(failOn, "--fail-on");
  if (problem.empty()) problem = Unknown(ignore, "--ignore");
  if (!problem.empty()) return problem;
  // Reached only when both lists hold known codes, so an unknown code is reported before a
  // conflict.
  for (const std::string& code : failOn)
    if (Names(ignore, code)) return "--fail-on and --ignore both name " + code;
  return std::string();
}

bool TORVEBOMFindingPolicy::IsShown(const TORVEBOMFinding& finding) const { return !Names(ignore, finding.code); }

bool TORVEBOMFindingPolicy::IsProblem(const TORVEBOMFinding& finding) const {
  // Ignoring comes first and so outranks severity, strict and failOn: an ignored error is no
  // problem.
  if (!IsShown(finding)) return false;
  if (finding.severity == TORVEBOMSeverity::Error) return true;
  if (strict && finding.severity == TORVEBOMSeverity::Warning) return true;
  return Names(failOn, finding.code);
}
