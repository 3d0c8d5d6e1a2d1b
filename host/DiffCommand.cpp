#include "host/DiffCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "bom/TORVEBOMBomDiff.h"
#include "host/BomJson.h"
#include "host/ReadingDocument.h"
#include "host/SafeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {

// Reads the two files one after the other: a reading document holds the library's
// messages through a process-wide sink while it reads, so two loads on two threads
// would hand their messages to each other's holder.
void ReadBoth(const std::string& a, const std::string& b, const HostOptions& options, TORVEBOMAssemblyTree& treeA,
              TORVEBOMAssemblyTree& treeB) {
  const bool progress = options.verbosity != Verbosity::kQuiet;
  {
    ReadingDocument readingA(a, options.verbosity);
    readingA.Load(options.keepMissing, progress);
    readingA.Import(treeA);
  }
  ReadingDocument readingB(b, options.verbosity);
  readingB.Load(options.keepMissing, progress);
  readingB.Import(treeB);
}

void WriteJson(const std::string& a, const std::string& b, const std::vector<TORVEBOMBomChange>& changes,
               const DiffArguments& arguments) {
  std::cout << "{\"a\":" << JsonString(a) << ",\"b\":" << JsonString(b)
            << ",\"compared\":" << (arguments.bom ? "\"quantities\"" : "\"structure\"")
            << ",\"same\":" << (changes.empty() ? "true" : "false") << ",\"changes\":[";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const TORVEBOMBomChange& change = changes[i];
    std::cout << (i == 0 ? "\n" : ",\n") << "{\"kind\":" << JsonString(TORVEBOMBomDiff::KindName(change.kind))
              << ",\"path\":" << JsonString(change.path);
    if (!change.fromPath.empty()) std::cout << ",\"fromPath\":" << JsonString(change.fromPath);
    if (!change.detail.empty()) std::cout << ",\"detail\":" << JsonString(change.detail);
    std::cout << ",\"before\":";
    WriteJsonValue(std::cout, change.before);
    std::cout << ",\"after\":";
    WriteJsonValue(std::cout, change.after);
    std::cout << '}';
  }
  std::cout << "]}\n";
}

}  // namespace

void AddDiffOptions(CLI::App& command, DiffArguments& arguments) {
  command.add_option("--tolerance", arguments.tolerance,
                     "Transform values closer than this are equal, in the unit of A (default 1e-9)")
      ->check(CLI::NonNegativeNumber);
  command.add_flag("--bom", arguments.bom, "Compare the consolidated quantities per document instead");
  command.add_option("--format", arguments.format, "text (default) or json")->check(CLI::IsMember({"text", "json"}));
  AddRuleOptions(command, arguments.rules);
}

ExitCode RunDiff(const std::string& a, const std::string& b, const HostOptions& options, const DiffArguments& arguments) {
  TORVEBOMAssemblyTree treeA;
  TORVEBOMAssemblyTree treeB;
  ReadBoth(a, b, options, treeA, treeB);
  TORVEBOMBomDiffOptions diffOptions;
  diffOptions.tolerance = arguments.tolerance;
  diffOptions.rules = arguments.rules.Rules();
  const std::vector<TORVEBOMBomChange> changes = arguments.bom
                                                     ? TORVEBOMBomDiff::CompareQuantities(treeA, treeB, diffOptions)
                                                     : TORVEBOMBomDiff::CompareStructure(treeA, treeB, diffOptions);
  if (arguments.format == "json") {
    WriteJson(a, b, changes, arguments);
  } else {
    for (const TORVEBOMBomChange& change : changes) std::cout << TerminalText(TORVEBOMBomDiff::Describe(change)) << '\n';
  }
  return changes.empty() ? ExitCode::kOk : ExitCode::kProblemFound;
}

}  // namespace ebomhost
