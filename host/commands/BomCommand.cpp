#include "host/commands/BomCommand.h"

#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "bom/TORVEBOMBomTable.h"
#include "host/commands/Choice.h"
#include "host/commands/CommandRun.h"
#include "host/output/BomTableOutput.h"
#include "host/output/CommandOutput.h"
#include "host/ReadTree.h"
#include "host/output/ErrorStream.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {

TORVEBOMBomRules RuleFlags::Rules() const {
  TORVEBOMBomRules rules;
  rules.includeSuppressed = includeSuppressed;
  rules.includeHidden = !excludeHidden;
  rules.includeMissing = !excludeMissing;
  return rules;
}

void AddRuleOptions(CLI::App& command, RuleFlags& flags) {
  command.add_flag("--include-suppressed", flags.includeSuppressed, "Count suppressed instances (left out by default)");
  command.add_flag("--exclude-hidden", flags.excludeHidden, "Leave out hidden instances (counted by default)");
  command.add_flag("--exclude-missing", flags.excludeMissing,
                   "Leave out instances of missing documents (counted and marked by default)");
}

namespace {
struct BomOptions {
  CommonOptions common;
  BatchSettings batch;
  std::string view = "indented";
  TORVEBOMBomView viewValue = TORVEBOMBomView::Indented;
  std::string path;
  std::vector<std::string> columns;
  std::vector<std::string> sums;
  std::string format = "text";
  TableFormat formatValue = TableFormat::kText;
  std::string output;
  bool excel = false;
  bool bare = false;
  RuleFlags rules;
};

void AddBomOptions(CLI::App& command, BomOptions& arguments) {
  AddChoice(command, "--view", arguments.view, arguments.viewValue,
            {{"indented", TORVEBOMBomView::Indented},
             {"flat", TORVEBOMBomView::Flat},
             {"consolidated", TORVEBOMBomView::Consolidated},
             {"single-level", TORVEBOMBomView::SingleLevel}},
            "indented (default), flat, consolidated or single-level");
  command.add_option("--path", arguments.path,
                     "single-level: the sub-assembly, names from the root joined by '/' (default: the root)");
  command.add_option("--columns", arguments.columns,
                     "Columns, comma-separated: item, level, path, name, identifier, document, file, type, quantity, "
                     "unit, status, config, layer, visible, suppressed, reflink, instances, pid, pname, guid, or Set.Parameter")
      ->delimiter(',');
  command.add_option("--sum", arguments.sums, "Roll up Set.Parameter times the quantity (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
  AddChoice(command, "--format", arguments.format, arguments.formatValue,
            {{"text", TableFormat::kText},
             {"csv", TableFormat::kCsv},
             {"tsv", TableFormat::kTsv},
             {"json", TableFormat::kJson},
             {"xlsx", TableFormat::kXlsx}},
            "text (default), csv, tsv, json or xlsx");
  command.add_option("-o,--output", arguments.output, "Write to this file instead of stdout");
  command.add_flag("--excel", arguments.excel, "CSV for a spreadsheet: byte-order mark, ';' and decimal comma");
  command.add_flag("--bare", arguments.bare, "CSV/TSV: no first line with the view and the inclusion rules");
  AddRuleOptions(command, arguments.rules);
}

// Reads the file and writes the BOM table; throws HostFailure for a bad request.
CommandResult RunBom(const std::string& file, const BomOptions& arguments) {
  const HostOptions& options = arguments.common.host;
  TORVEBOMBomRequest request;
  request.view = arguments.viewValue;
  request.rules = arguments.rules.Rules();
  request.path = arguments.path;
  request.columns = arguments.columns;
  request.sums = arguments.sums;
  request.unit = options.unit;
  if (!arguments.path.empty() && request.view != TORVEBOMBomView::SingleLevel)
    throw HostFailure("--path goes with --view single-level");
  TableOutputSettings settings;
  settings.format = arguments.formatValue;
  settings.excel = arguments.excel;
  settings.bare = arguments.bare;
  settings.file = file;

  TORVEBOMAssemblyTree tree;
  ReadTree(file, options, options.keepMissing, tree);
  TORVEBOMBomTable table;
  std::string error;
  if (!table.Build(tree, request, error)) throw HostFailure(file + ": " + error);
  CommandResult result;
  result.summary = {{"view", arguments.view}, {"rows", table.GetRowCount()}, {"columns", table.GetColumnCount()}};
  WriteOutput(file, arguments.output, settings.format == TableFormat::kXlsx,
              [&](std::ostream& out, const std::string& path) { WriteTable(table, settings, out, path); });
  if (table.GetShortenedPaths() > 0)
    ErrorStream::WriteLine("ebom: " + std::to_string(table.GetShortenedPaths()) +
                           " instance path(s) or item number(s) longer than 4 KiB are shortened to \".../\" (\"...\") "
                           "and their end");
  return result;
}
}  // namespace

void AddBomCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<BomOptions>();
  CLI::App* bom = run.AddManyFileCommand(app, "bom", "Print the bill of materials: quantities, columns, roll-ups",
                                         options->common, options->batch);
  AddBomOptions(*bom, *options);
  bom->callback([&run, options] {
    run.ChooseEachFile(
        "bom", options->common, options->batch,
        [options](const std::string& file, HostMessageSink&) { return RunBom(file, *options); },
        [options] {
          if (!options->output.empty())
            throw HostFailure("--output takes one file; in a batch each file's table goes to stdout");
        });
  });
}

}  // namespace ebomhost
