#pragma once
#include "check/TORVEBOMCheck.h"
#include "check/TORVEBOMFindingPolicy.h"
#include "host/commands/CommandResult.h"

namespace ebomhost {

// The batch record's part of `check`: summary counts and the shown findings in the
// form of `check --format json`.
class CheckRecord {
 public:
  CheckRecord() = delete;
  static void Fill(const TORVEBOMCheckReport& report, const TORVEBOMFindingPolicy& policy, CommandResult& result);
};

}  // namespace ebomhost
