#pragma once
#include <string>

#include "host/LoadBenchmark.h"
#include "host/MissingComponentCheck.h"

namespace ebomhost {

// The batch record's part of `check` and `bench`: summary counts and findings with a
// `kind` ("markedMissing", "fileNotFound", "notRegistered", "transform"), noted
// through BatchNote.
class CheckRecord {
 public:
  CheckRecord() = delete;
  static void Note(const TORVEBOMAssemblyTree& tree, const CheckReport& report);
  static void Note(const BenchResult& result);
};

}  // namespace ebomhost
