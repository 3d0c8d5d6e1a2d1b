#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "host/HostFailure.h"

namespace CLI {
class App;
}

namespace ebomhost {

struct ReportSettings {
  std::vector<std::string> inputs;  // JSON Lines files of batch runs (shards)
  std::string list;                 // the full file list, to name what is missing
  bool nul = false;
  int shards = 0;                   // 0: as the records say
  std::string resubmit;             // a command with {shards} for the missing shards
  int slowest = 10;
};

// `ebom report`: merges the records of shards into one report: counts by status,
// findings by code, the slowest files, the failures; refuses a file recorded twice;
// with the list, names the files that no shard recorded, their shards and the command
// that runs just those again. Exit code as a batch run's, and 2 when files are missing.
class BatchReport {
 public:
  BatchReport() = delete;
  static CLI::App* AddCommand(CLI::App& app, ReportSettings& settings);
  static ExitCode Run(const ReportSettings& settings, std::ostream& out);
};

}  // namespace ebomhost
