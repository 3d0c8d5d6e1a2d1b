#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomRoles.h"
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
  bool bare = false;     // kept for old scripts: the header is row 1 unless --comment
  bool comment = false;  // CSV/TSV: the rules as a first '#' line instead of on stderr
  bool listColumns = false;
  std::string splitBy;
  std::string settings;  // a role settings file; else ebom-roles.conf beside the file
  TORVEBOMBomRoles roles;
  RuleFlags rules;
};

// Adds the options of `ebom bom` to its subcommand (FILE and the common options are
// the caller's).
void AddBomOptions(CLI::App& command, BomArguments& arguments);
// Reads the file and writes the BOM table; throws HostFailure for a bad request.
ExitCode RunBom(const std::string& file, const HostOptions& options, const BomArguments& arguments);
// One table over several files, read one after the other, with a File column.
ExitCode RunBomFiles(const std::vector<std::string>& files, const HostOptions& options, const BomArguments& arguments);
// The name of the role settings file looked for beside an E-BOM file.
constexpr const char* kRoleSettingsName = "ebom-roles.conf";

}  // namespace ebomhost
