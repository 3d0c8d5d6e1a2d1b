#pragma once
#include <string>

#include "check/TORVEBOMCheck.h"
#include "host/HostOptions.h"

class TORVEBOMAssemblyTree;

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom check FILE...` (the batch road runs it once per file): read with missing
// components kept, checked by the findings library, reported as text or JSON; the exit
// code follows the README's rule.
void AddCheckCommand(CLI::App& app, CommandRun& run);

class CheckCommand {
 public:
  CheckCommand() = delete;
  // Reads one file into `tree` keeping missing components and checks it, for `ebom json
  // --findings`; options.keepMissing says which reading the findings describe.
  static TORVEBOMCheckReport Check(const std::string& file, const HostOptions& options, TORVEBOMAssemblyTree& tree);
};

}  // namespace ebomhost
