#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomRules.h"
#include "host/HostFailure.h"
#include "host/HostOptions.h"

namespace CLI {
class App;
}

namespace ebomhost {

// The inclusion rules as options, shared by bom, where-used and diff --bom.
struct RuleFlags {
  bool includeSuppressed = false;
  bool excludeHidden = false;
  bool excludeMissing = false;
  TORVEBOMBomRules Rules() const;
};
void AddRuleOptions(CLI::App& command, RuleFlags& flags);

struct BomArguments {
  std::string view = "indented";
  std::string path;
  std::vector<std::string> columns;
  std::vector<std::string> sums;
  std::string format = "text";
  std::string output;
  bool excel = false;
  bool bare = false;
  RuleFlags rules;
};

// Adds the options of `ebom bom` to its subcommand (FILE and the common options are
// the caller's).
void AddBomOptions(CLI::App& command, BomArguments& arguments);
// Reads the file and writes the BOM table; throws HostFailure for a bad request.
ExitCode RunBom(const std::string& file, const HostOptions& options, const BomArguments& arguments);

}  // namespace ebomhost
