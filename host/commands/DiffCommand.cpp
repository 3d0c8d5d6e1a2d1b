#include "host/commands/DiffCommand.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "bom/TORVEBOMBomDiff.h"
#include "host/commands/BomCommand.h"
#include "host/commands/Choice.h"
#include "host/commands/CommandRun.h"
#include "host/output/BomJson.h"
#include "host/ReadTree.h"
#include "host/output/ErrorStream.h"
#include "host/output/SafeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoad.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "host/FileFormats.h"
#include "host/commands/NumberLimit.h"

namespace ebomhost {
namespace {
struct DiffArguments {
  CommonOptions common;
  std::string a;
  std::string b;
  double tolerance = 1e-9;
  bool bom = false;
  std::string format = "text";
  bool json = false;
  RuleFlags rules;
};

// Reads the two files side by side, each on its own thread with its own messages, and
// each model freed on its thread as soon as its tree is made, so the two teardowns
// overlap as the two loads do. Both files are checked first, A before B. A file that
// fails gives the sentence and messages a single reading gives; otherwise each file's
// messages are shown, A's first.
void ReadBoth(const std::string& a, const std::string& b, const HostOptions& options, TORVEBOMAssemblyTree& treeA,
              TORVEBOMAssemblyTree& treeB) {
  // A file of another format is read on its own road, one after the other.
  if (FormatOfPath(a) != FileFormat::kEbom || FormatOfPath(b) != FileFormat::kEbom) {
    ReadTree(a, options, options.keepMissing, treeA);
    ReadTree(b, options, options.keepMissing, treeB);
    return;
  }
  try {
    TORVEBOMRoadInputFile::Check(a);
    TORVEBOMRoadInputFile::Check(b);
  } catch (const TORVEBOMRoadError& error) {
    throw HostFailure(error.what());
  }
  const TORVEBOMRoadOptions road = RoadOptions(options.keepMissing);
  TORVEBOMRoadOptions roadA = road;
  ProgressLine line(a, options);
  line.Attach(roadA);
  TORVEBOMRoadRead read[2];
  std::exception_ptr failure[2];
  std::thread second([&] {
    try {
      read[1] = TORVEBOMRoad::ReadFile(b, road, treeB);
    } catch (...) {
      failure[1] = std::current_exception();
    }
  });
  try {
    read[0] = TORVEBOMRoad::ReadFile(a, roadA, treeA);
  } catch (...) {
    failure[0] = std::current_exception();
  }
  second.join();
  line.Clear();
  for (const std::exception_ptr& failed : failure) {
    if (!failed) continue;
    try {
      std::rethrow_exception(failed);
    } catch (const TORVEBOMRoadError& error) {
      ShowMessages(error.Failure(), options.verbosity);
      throw HostFailure(error.what());
    }
  }
  ShowMessages(read[0]);
  ShowMessages(read[1]);
  for (const std::string& line : {DroppedLine(a, read[0], options.verbosity), DroppedLine(b, read[1], options.verbosity)})
    if (!line.empty()) ErrorStream::WriteLine(line);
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

CommandResult RunDiff(const DiffArguments& arguments) {
  const std::string& a = arguments.a;
  const std::string& b = arguments.b;
  const HostOptions& options = arguments.common.host;
  TORVEBOMAssemblyTree treeA;
  TORVEBOMAssemblyTree treeB;
  ReadBoth(a, b, options, treeA, treeB);
  TORVEBOMBomDiffOptions diffOptions;
  diffOptions.tolerance = arguments.tolerance;
  diffOptions.rules = arguments.rules.Rules();
  const std::vector<TORVEBOMBomChange> changes = arguments.bom
                                                     ? TORVEBOMBomDiff::CompareQuantities(treeA, treeB, diffOptions)
                                                     : TORVEBOMBomDiff::CompareStructure(treeA, treeB, diffOptions);
  if (arguments.json) {
    WriteJson(a, b, changes, arguments);
  } else {
    for (const TORVEBOMBomChange& change : changes) std::cout << TerminalText(TORVEBOMBomDiff::Describe(change)) << '\n';
  }
  return changes.empty() ? ExitCode::kOk : ExitCode::kProblemFound;
}
}  // namespace

void AddDiffCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<DiffArguments>();
  CLI::App* diff = app.add_subcommand("diff", "Compare two revisions: exit 0 the same, 1 different, 2 trouble");
  diff->add_option("A", options->a, "The older E-BOM file")->required();
  diff->add_option("B", options->b, "The newer E-BOM file")->required();
  CommandRun::AddCommonOptions(*diff, options->common);
  diff->add_option("--tolerance", options->tolerance,
                   "Transform values closer than this are equal, in the unit of A (default 1e-9)")
      ->check(NumberLimit(0.0, true, "0"));
  diff->add_flag("--bom", options->bom, "Compare the consolidated quantities per document instead");
  AddChoice(*diff, "--format", options->format, options->json, {{"text", false}, {"json", true}},
            "text (default) or json");
  AddRuleOptions(*diff, options->rules);
  diff->callback([&run, options] {
    run.ChooseWhole(options->common, [options](HostMessageSink&) { return RunDiff(*options); });
  });
}

}  // namespace ebomhost
