#pragma once
#include "bom/TORVEBOMBomRules.h"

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

class CommandRun;

// `ebom bom FILE...`: the bill of materials through the quantity engine, as text, CSV,
// TSV, JSON or XLSX, on stdout or in one file.
void AddBomCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost
