#pragma once
#include <string>
#include <vector>

#include "host/BomCommand.h"

namespace ebomhost {

struct WhereUsedArguments {
  std::vector<std::string> parts;
  std::string format = "text";
  TORVEBOMBomRoles roles;
  RuleFlags rules;
};

// PART... and the options of `ebom where-used` (FILE and the common options are the
// caller's).
void AddWhereUsedOptions(CLI::App& command, WhereUsedArguments& arguments);
// Two forms: FILE PART... (the first word names an existing file) and PART FILE...
// (one part over many files, read one after the other; every row names its file).
// Exit 0 when every part names a document of some file, 1 when a part names none.
ExitCode RunWhereUsed(const std::string& first, const HostOptions& options, const WhereUsedArguments& arguments);

}  // namespace ebomhost
