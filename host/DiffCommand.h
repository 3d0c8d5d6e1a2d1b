#pragma once
#include <string>

#include "host/BomCommand.h"

namespace ebomhost {

struct DiffArguments {
  double tolerance = 1e-9;
  bool bom = false;
  std::string format = "text";
  RuleFlags rules;
};

// The options of `ebom diff` (A, B and the common options are the caller's).
void AddDiffOptions(CLI::App& command, DiffArguments& arguments);
// Reads both files at once, on two threads, and prints the changes. Exit codes as
// diff(1): 0 the same, 1 different; trouble throws HostFailure (2).
ExitCode RunDiff(const std::string& a, const std::string& b, const HostOptions& options, const DiffArguments& arguments);

}  // namespace ebomhost
