#include "host/commands/WhereUsedCommand.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "bom/TORVEBOMBomValue.h"
#include "bom/TORVEBOMBomWhereUsed.h"
#include "host/commands/BomCommand.h"
#include "host/commands/Choice.h"
#include "host/commands/CommandRun.h"
#include "host/output/BomJson.h"
#include "host/ReadTree.h"
#include "host/output/SafeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
struct WhereUsedOptions {
  CommonOptions common;
  std::string file;
  std::vector<std::string> parts;
  std::string format = "text";
  bool json = false;
  RuleFlags rules;
};

std::string Quantity(double quantity) { return TORVEBOMBomValueText(TORVEBOMBomNumber(quantity)); }

void WriteText(const TORVEBOMAssemblyTree& tree, const std::vector<TORVEBOMBomWhereUsedResult>& results) {
  for (const TORVEBOMBomWhereUsedResult& result : results) {
    std::string line = result.part + ":";
    if (result.documents.empty()) {
      std::cout << TerminalText(line + " names no document of the file") << '\n';
      continue;
    }
    for (std::size_t i = 0; i < result.documents.size(); ++i) {
      const TORVEBOMAssemblyDocument& document = *tree.GetDocument(result.documents[i]);
      line += (i == 0 ? " " : ", ") + document.name.toUTF8() + " (" + document.filePath.toUTF8() + ")";
    }
    line += ", quantity " + Quantity(result.total) + " in " + std::to_string(result.uses.size()) +
            (result.uses.size() == 1 ? " instance" : " instances");
    std::cout << TerminalText(line) << '\n';
    for (const TORVEBOMBomUse& use : result.uses)
      std::cout << "  " << TerminalText(use.path) << (use.missing ? "  [missing]" : "") << '\n';
  }
}

void WriteJson(const TORVEBOMAssemblyTree& tree, const std::string& file,
               const std::vector<TORVEBOMBomWhereUsedResult>& results, const TORVEBOMBomRules& rules) {
  std::cout << "{\"file\":" << JsonString(file) << ",\"rules\":{";
  const auto described = TORVEBOMBomDescribeRules(rules);
  for (std::size_t i = 0; i < described.size(); ++i)
    std::cout << (i == 0 ? "" : ",") << JsonString(described[i].first) << ':' << JsonString(described[i].second);
  std::cout << "},\"parts\":[";
  for (std::size_t r = 0; r < results.size(); ++r) {
    const TORVEBOMBomWhereUsedResult& result = results[r];
    std::cout << (r == 0 ? "\n" : ",\n") << "{\"part\":" << JsonString(result.part) << ",\"documents\":[";
    for (std::size_t i = 0; i < result.documents.size(); ++i) {
      const TORVEBOMAssemblyDocument& document = *tree.GetDocument(result.documents[i]);
      std::cout << (i == 0 ? "" : ",") << "{\"name\":" << JsonString(document.name.toUTF8())
                << ",\"identifier\":" << JsonString(document.identifier.toUTF8())
                << ",\"file\":" << JsonString(document.filePath.toUTF8()) << '}';
    }
    std::cout << "],\"total\":";
    WriteJsonValue(std::cout, TORVEBOMBomNumber(result.total));
    std::cout << ",\"uses\":[";
    for (std::size_t i = 0; i < result.uses.size(); ++i) {
      std::cout << (i == 0 ? "" : ",") << "{\"path\":" << JsonString(result.uses[i].path) << ",\"quantity\":";
      WriteJsonValue(std::cout, TORVEBOMBomNumber(result.uses[i].quantity));
      std::cout << ",\"missing\":" << (result.uses[i].missing ? "true" : "false") << '}';
    }
    std::cout << "]}";
  }
  std::cout << "]}\n";
}

CommandResult RunWhereUsed(const WhereUsedOptions& arguments) {
  const std::string& file = arguments.file;
  const HostOptions& options = arguments.common.host;
  TORVEBOMAssemblyTree tree;
  ReadTree(file, options, options.keepMissing, tree);
  const TORVEBOMBomRules rules = arguments.rules.Rules();
  const auto results = TORVEBOMBomWhereUsed::Find(tree, arguments.parts, rules);
  if (arguments.json)
    WriteJson(tree, file, results, rules);
  else
    WriteText(tree, results);
  for (const TORVEBOMBomWhereUsedResult& result : results)
    if (result.documents.empty()) return ExitCode::kProblemFound;
  return ExitCode::kOk;
}
}  // namespace

void AddWhereUsedCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<WhereUsedOptions>();
  CLI::App* command = CommandRun::AddOneFileCommand(app, "where-used", "List every instance path that uses a part",
                                                    options->common, options->file);
  command->add_option("PART", options->parts, "Document name, identifier or file name (one or more)")->required();
  AddChoice(*command, "--format", options->format, options->json, {{"text", false}, {"json", true}},
            "text (default) or json");
  AddRuleOptions(*command, options->rules);
  command->callback([&run, options] {
    run.ChooseWhole(options->common, [options](HostMessageSink&) { return RunWhereUsed(*options); });
  });
}

}  // namespace ebomhost
