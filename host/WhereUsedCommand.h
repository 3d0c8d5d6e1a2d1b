#pragma once
#include <string>
#include <vector>

#include "host/BomCommand.h"

namespace ebomhost {

struct WhereUsedArguments {
  std::vector<std::string> parts;
  std::string format = "text";
  RuleFlags rules;
};

// PART... and the options of `ebom where-used` (FILE and the common options are the
// caller's).
void AddWhereUsedOptions(CLI::App& command, WhereUsedArguments& arguments);
// Exit 0 when every part names a document of the file, 1 when one names none.
ExitCode RunWhereUsed(const std::string& file, const HostOptions& options, const WhereUsedArguments& arguments);

}  // namespace ebomhost
