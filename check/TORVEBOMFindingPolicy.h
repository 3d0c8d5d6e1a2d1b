#pragma once
#include <string>
#include <vector>

#include "check/TORVEBOMCheckExport.h"
#include "check/TORVEBOMFinding.h"

// Which findings are shown and which count as problems, the rule behind the exit code
// of `ebom check` (the README's exit code rule): an ignored code is neither shown nor
// counted; otherwise an error is a problem, a warning is one under `strict`, and a
// code in `failOn` is one whatever its severity.
struct TORVEBOMCHECK_EXPORT TORVEBOMFindingPolicy {
  bool strict = false;
  std::vector<std::string> failOn;
  std::vector<std::string> ignore;

  // Empty when the policy is usable; otherwise one sentence naming the first code
  // that is no code of the table or that both lists name.
  std::string Validate() const;
  bool IsShown(const TORVEBOMFinding& finding) const;
  bool IsProblem(const TORVEBOMFinding& finding) const;
};
