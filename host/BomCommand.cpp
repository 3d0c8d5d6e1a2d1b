#include "host/BomCommand.h"

#include <CLI/CLI.hpp>

#include "bom/TORVEBOMBomTable.h"
#include "host/BatchNote.h"
#include "host/BomTableOutput.h"
#include "host/CommandOutput.h"
#include "host/ErrorStream.h"
#include "host/ReadingDocument.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {

// Two of the flags are negated: with none given, suppressed instances are left out while hidden
// and missing ones count.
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
                   "Leave out instances of missing documents (kept with --keep-missing, counted by default)");
}

void AddBomOptions(CLI::App& command, BomArguments& arguments) {
  command.add_option("--view", arguments.view, "indented (default), flat, consolidated or single-level")
      ->check(CLI::IsMember({"indented", "flat", "consolidated", "single-level"}));
  command.add_option("--path", arguments.path,
                     "single-level: the sub-assembly, names from the root joined by '/' (default: the root)");
  command.add_option("--columns", arguments.columns,
                     "Columns, comma-separated: item, level, path, name, identifier, document, file, type, quantity, "
                     "unit, status, config, layer, visible, suppressed, reflink, instances, or Set.Parameter")
      ->delimiter(',');
  // One value for each --sum: without these two settings a vector option would also swallow the
  // arguments that follow, such as the file name.
  command.add_option("--sum", arguments.sums, "Roll up Set.Parameter times the quantity (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
  command.add_option("--format", arguments.format, "text (default), csv, tsv, json or xlsx")
      ->check(CLI::IsMember({"text", "csv", "tsv", "json", "xlsx"}));
  command.add_option("-o,--output", arguments.output, "Write to this file instead of stdout");
  command.add_flag("--excel", arguments.excel, "CSV for a spreadsheet: byte-order mark, ';' and decimal comma");
  command.add_flag("--bare", arguments.bare, "CSV/TSV: no first line with the view and the inclusion rules");
  AddRuleOptions(command, arguments.rules);
}

ExitCode RunBom(const std::string& file, const HostOptions& options, const BomArguments& arguments) {
  TORVEBOMBomRequest request;
  TORVEBOMBomTable::ParseView(arguments.view, request.view);
  request.rules = arguments.rules.Rules();
  request.path = arguments.path;
  request.columns = arguments.columns;
  request.sums = arguments.sums;
  request.unit = options.unit;
  if (!arguments.path.empty() && request.view != TORVEBOMBomView::SingleLevel)
    throw HostFailure("--path goes with --view single-level");
  TableOutputSettings settings;
  ParseTableFormat(arguments.format, settings.format);
  settings.excel = arguments.excel;
  settings.bare = arguments.bare;
  settings.file = file;

  TORVEBOMAssemblyTree tree;
  ReadTree(file, options, options.keepMissing, tree);
  TORVEBOMBomTable table;
  std::string error;
  if (!table.Build(tree, request, error)) throw HostFailure(file + ": " + error);
  BatchNote::Summary({{"view", arguments.view}, {"rows", table.GetRowCount()}, {"columns", table.GetColumnCount()}});
  WriteOutput(file, arguments.output, settings.format == TableFormat::kXlsx,
              [&](std::ostream& out, const std::string& path) { WriteTable(table, settings, out, path); });
  if (table.GetShortenedPaths() > 0)
    ErrorStream::WriteLine("ebom: " + std::to_string(table.GetShortenedPaths()) +
                           " instance path(s) or item number(s) longer than 4 KiB are shortened to \".../\" (\"...\") "
                           "and their end");
  return ExitCode::kOk;
}

}  // namespace ebomhost
