#pragma once
#include <string>
#include <vector>

#include "check/TORVEBOMCheck.h"
#include "check/TORVEBOMFindingPolicy.h"
#include "host/HostFailure.h"
#include "host/HostOptions.h"

class TORVEBOMAssemblyTree;

namespace CLI {
class App;
}

namespace ebomhost {

class HostMessageSink;

struct CheckArguments {
  std::vector<std::string> searchFolders;
  std::string format = "text";
  TORVEBOMFindingPolicy policy;
};

// `ebom check` of one file (the batch road runs it once per file): read with missing
// components kept, checked by the findings library, reported as text or JSON; the exit
// code follows the README's rule.
class CheckCommand {
 public:
  // The options of `check` beside those every file command has.
  static void AddOptions(CLI::App& check, CheckArguments& arguments);
  // Throws HostFailure for a policy that names an unknown code.
  static ExitCode Run(const std::string& file, const CheckArguments& arguments, const HostOptions& options,
                      HostMessageSink& sink);
  // Reads one file into `tree` keeping missing components and checks it, for `ebom json
  // --findings`; options.keepMissing says which reading the findings describe.
  static TORVEBOMCheckReport Check(const std::string& file, const HostOptions& options, TORVEBOMAssemblyTree& tree);
};

}  // namespace ebomhost
