#pragma once
#include "check/TORVEBOMCheck.h"
#include "check/TORVEBOMFindingPolicy.h"
#include "host/LoadBenchmark.h"

namespace ebomhost {

// The batch record's part of `check` and `bench`: summary counts and the shown
// findings in the form of `check --format json`, noted through BatchNote.
class CheckRecord {
 public:
  CheckRecord() = delete;
  static void Note(const TORVEBOMCheckReport& report, const TORVEBOMFindingPolicy& policy);
  static void Note(const BenchResult& result);
};

}  // namespace ebomhost
