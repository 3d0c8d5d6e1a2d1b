/*
 * Turns the options of the bom command into a table request, builds the table from a file's
 * assembly tree and writes it in the chosen format. Request and Settings split the options into
 * what the table holds and how it is written, with Roles adding the settings file that belongs to
 * the input. RunBom handles one file, and RunBomFiles puts several into one table whose columns
 * are fixed by the first. The callback chooses between these two roads from the batch options, and
 * --list-columns replaces the table by a list of parameters.
 */
#include "host/commands/BomCommand.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "bom/TORVEBOMBomCatalog.h"
#include "bom/TORVEBOMBomRoles.h"
#include "bom/TORVEBOMBomTable.h"
#include "host/commands/Choice.h"
#include "host/commands/CommandRun.h"
#include "host/output/BomJson.h"
#include "host/output/BomTableOutput.h"
#include "host/output/CommandOutput.h"
#include "host/ReadTree.h"
#include "host/output/SafeText.h"
#include "host/output/ErrorStream.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {

// Two of the flags are exclusions and are inverted here. With no flag given, suppressed instances
// are left out while hidden and missing ones count.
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
// view and format are each held twice, as text and as an enum value. Both forms are read later
// (the summary prints view, Request uses viewValue), so their defaults must agree.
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
  bool bare = false;     // kept for old scripts: the header is row 1 unless --comment
  bool comment = false;  // CSV/TSV: the rules as a first '#' line instead of on stderr
  bool listColumns = false;
  std::string splitBy;
  std::string settings;  // a role settings file; else kRoleSettingsName beside the file
  TORVEBOMBomRoles roles;
  RuleFlags rules;
};

// The name of the role settings file looked for beside an E-BOM file.
constexpr const char* kRoleSettingsName = "ebom-roles.conf";

void AddBomOptions(CLI::App& command, BomOptions& arguments) {
  AddChoice(command, "--view", arguments.view, arguments.viewValue,
            {{"indented", TORVEBOMBomView::Indented},
             {"flat", TORVEBOMBomView::Flat},
             {"consolidated", TORVEBOMBomView::Consolidated},
             {"single-level", TORVEBOMBomView::SingleLevel},
             {"multi-level", TORVEBOMBomView::MultiLevel}},
            "indented (default), flat, consolidated, single-level or multi-level (parent, component, quantity per "
            "parent)");
  command.add_option("--path", arguments.path,
                     "single-level: the sub-assembly, names from the root joined by '/' (\\/ in a name; default: the root)");
  command.add_option("--columns", arguments.columns,
                     "Columns, comma-separated: item, level, path, name, identifier, document, file, type, quantity, "
                     "uom, status, config, layer, visible, suppressed, reflink, instances, pid, pname, guid, "
                     "part-number, description, revision, parent, parent-part-number, or Set.Parameter")
      ->delimiter(',');
  // One value per occurrence, so that in "--sum Set.Mass a.ebom" the file name is not taken as a
  // second sum.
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
  command.add_flag("--bare", arguments.bare, "CSV/TSV: the header in row 1 (the default; kept for old scripts)");
  command.add_flag("--comment", arguments.comment,
                   "CSV/TSV: the view and its rules as a first '#' line (else they go to stderr)");
  // Indexed by role value in the loop below, so it needs one text per role in the order of the
  // enum. A role added without its text would read past the end of the array.
  const char* roleHelp[] = {"The part number parameter, Set.Parameter (default: PartNumber, PartNo, Part_Number, ItemNumber)",
                            "The description parameter (default: Description)",
                            "The revision parameter (default: Revision, Rev)",
                            "The instance quantity parameter (default: Quantity, Qty; else 1 per instance)",
                            "The unit-of-measure parameter (default: UoM, Unit; else EA)"};
  for (int r = 0; r < kTORVEBOMBomRoleCount; ++r) {
    const TORVEBOMBomRole role = static_cast<TORVEBOMBomRole>(r);
    command.add_option(std::string("--") + TORVEBOMBomRoleKey(role), arguments.roles[role],
                       std::string(roleHelp[r]) + "; none switches it off");
  }
  command.add_option("--settings", arguments.settings,
                     std::string("Role settings file of \"role = Set.Parameter\" lines (default: ") + kRoleSettingsName +
                         " beside the file, when there is one)");
  command.add_option("--split-by", arguments.splitBy, "Grouped views: one row per value of this Set.Parameter");
  command.add_flag("--list-columns", arguments.listColumns,
                   "List every Set.Parameter of the file: instances and documents carrying it, value types");
  AddRuleOptions(command, arguments.rules);
}

// The roles named on the command line, then those of the settings file.
TORVEBOMBomRoles Roles(const std::string& file, const BomOptions& arguments) {
  TORVEBOMBomRoles roles = arguments.roles;
  std::string path = arguments.settings;
  if (path.empty()) {
    // Keeps the slash with the folder: "parts/top.ebom" looks for "parts/ebom-roles.conf", and a
    // bare "top.ebom" looks in the current folder.
    const std::size_t slash = file.rfind('/');
    const std::string beside = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + kRoleSettingsName;
    std::ifstream probe(beside);
    // A missing default file is normal and leaves the command line's roles as they are. A file
    // named with --settings skips this probe, so failing to open it is an error below.
    if (!probe) return roles;
    path = beside;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostFailure("cannot read the settings file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  // roles already holds the command line's choices when the settings text is applied to it.
  if (!TORVEBOMBomReadRoleSettings(text.str(), roles, error)) throw HostFailure(path + ": " + error);
  return roles;
}

// Built anew for each file, because the roles can come from a settings file in that file's own
// folder. Throws HostFailure when the settings cannot be used or --path is given with a view other
// than single-level.
TORVEBOMBomRequest Request(const std::string& file, const HostOptions& options, const BomOptions& arguments) {
  TORVEBOMBomRequest request;
  request.view = arguments.viewValue;
  request.rules = arguments.rules.Rules();
  request.path = arguments.path;
  request.columns = arguments.columns;
  request.sums = arguments.sums;
  request.unit = options.unit;
  request.splitBy = arguments.splitBy;
  request.roles = Roles(file, arguments);
  if (!arguments.path.empty() && request.view != TORVEBOMBomView::SingleLevel)
    throw HostFailure("--path goes with --view single-level");
  return request;
}

// Leaves quiet for the caller to set, since it comes from the host options, which are not passed
// in here.
TableOutputSettings Settings(const std::string& file, const BomOptions& arguments) {
  TableOutputSettings settings;
  settings.format = arguments.formatValue;
  settings.excel = arguments.excel;
  settings.comment = arguments.comment;
  settings.file = file;
  return settings;
}

// Reads the whole tree, then gathers the listing in memory and prints it in one go. JSON has its
// own form; the other formats get the aligned text table.
ExitCode ListColumns(const std::string& file, const HostOptions& options, const BomOptions& arguments) {
  TORVEBOMAssemblyTree tree;
  ReadTree(file, options, options.keepMissing, tree);
  const std::vector<TORVEBOMBomParameterUse> uses = TORVEBOMBomCatalog::List(tree);
  std::ostringstream out;
  if (arguments.format == "json") {
    out << "{\"file\":" << JsonString(file) << ",\"columns\":[";
    for (std::size_t i = 0; i < uses.size(); ++i) {
      // The separator goes before each entry, so there is no comma after the last one, and an
      // empty list closes as "[]".
      out << (i == 0 ? "\n" : ",\n") << "{\"name\":" << JsonString(uses[i].name) << ",\"instances\":" << uses[i].instances
          << ",\"documents\":" << uses[i].documents << ",\"valueTypes\":[";
      for (std::size_t t = 0; t < uses[i].valueTypes.size(); ++t) out << (t == 0 ? "" : ",") << JsonString(uses[i].valueTypes[t]);
      out << "]}";
    }
    out << "]}\n";
  } else {
    // Starts at the length of the heading "Parameter", so the column is never narrower than its
    // title. Names are measured in the form in which they are printed.
    std::size_t width = 9;
    for (const TORVEBOMBomParameterUse& use : uses) width = std::max(width, TerminalText(use.name).size());
    // The test comes before the subtraction because the sizes are unsigned: a text longer than the
    // width would wrap to a huge count of blanks.
    auto pad = [](std::string text, std::size_t to) { return text + std::string(to > text.size() ? to - text.size() : 0, ' '); };
    out << pad("Parameter", width) << "  Instances  Documents  Types\n";
    for (const TORVEBOMBomParameterUse& use : uses) {
      std::string types;
      for (const std::string& type : use.valueTypes) types += (types.empty() ? "" : ", ") + type;
      const std::string instances = std::to_string(use.instances);
      const std::string documents = std::to_string(use.documents);
      // Numbers are set to the right in nine places, the width of both headings: 42 gets seven
      // blanks before it. A number of more than nine digits gets none and pushes the line wider.
      out << pad(TerminalText(use.name), width) << "  " << std::string(9 - std::min<std::size_t>(9, instances.size()), ' ')
          << instances << "  " << std::string(9 - std::min<std::size_t>(9, documents.size()), ' ') << documents << "  "
          << types << '\n';
    }
    if (uses.empty()) out << "(the file carries no property-set parameter)\n";
  }
  std::cout << out.str();
  return ExitCode::kOk;
}

// Reads the file and writes the BOM table; throws HostFailure for a bad request.
CommandResult RunBom(const std::string& file, const BomOptions& arguments) {
  const HostOptions& options = arguments.common.host;
  if (arguments.listColumns) return ListColumns(file, options, arguments);
  // Made before the tree is read, so a wrong option or settings file fails without the cost of
  // loading.
  TORVEBOMBomRequest request = Request(file, options, arguments);
  TableOutputSettings settings = Settings(file, arguments);
  settings.quiet = options.verbosity == Verbosity::kQuiet;

  TORVEBOMAssemblyTree tree;
  ReadTree(file, options, options.keepMissing, tree);
  TORVEBOMBomTable table;
  std::string error;
  if (!table.Build(tree, request, error)) throw HostFailure(file + ": " + error);
  CommandResult result;
  result.summary = {{"view", arguments.view}, {"rows", table.GetRowCount()}, {"columns", table.GetColumnCount()}};
  WriteOutput(file, arguments.output, settings.format == TableFormat::kXlsx,
              [&](std::ostream& out, const std::string& path) { WriteTable(table, settings, out, path); });
  // Reported through the error stream, which keeps the notice out of a table written to stdout.
  if (table.GetShortenedPaths() > 0)
    ErrorStream::WriteLine("ebom: " + std::to_string(table.GetShortenedPaths()) +
                           " instance path(s) or item number(s) longer than 4 KiB are shortened to \".../\" (\"...\") "
                           "and their last 32 levels");
  return result;
}

// One table over several files, read one after the other, with a File column.
CommandResult RunBomFiles(const std::vector<std::string>& files, const BomOptions& arguments) {
  const HostOptions& options = arguments.common.host;
  if (arguments.listColumns) throw HostFailure("--list-columns takes one file");
  TableOutputSettings settings = Settings(files.front(), arguments);
  settings.quiet = options.verbosity == Verbosity::kQuiet;
  // Refused before WriteOutput is called, as --list-columns is above. The callback below can
  // therefore ignore its path argument.
  if (settings.format == TableFormat::kXlsx) throw HostFailure("XLSX takes one file; write CSV, TSV or JSON for several");
  WriteOutput(files.front(), arguments.output, false, [&](std::ostream& out, const std::string&) {
    MultiTableWriter writer(settings, out);
    // The column keys of the first table, used again for the later files so that their rows line
    // up under one header.
    std::vector<std::string> keys;
    for (const std::string& file : files) {
      TORVEBOMBomRequest request = Request(file, options, arguments);
      // From the second file on, the first table's columns replace the ones from the command line.
      // A later file may lack one of these parameters, hence the request for empty cells.
      if (!keys.empty()) {
        request.columns = keys;
        request.absentColumnsEmpty = true;
      }
      // Declared inside the loop, so one file's tree is destroyed before the next is read and two
      // are not held at once.
      TORVEBOMAssemblyTree tree;
      ReadTree(file, options, options.keepMissing, tree);
      TORVEBOMBomTable table;
      std::string error;
      if (!table.Build(tree, request, error)) throw HostFailure(file + ": " + error);
      // Sum columns are left out because Request asks for them again through sums. With columns
      // item and name and a sum of Set.Mass, keys becomes item and name, and the sum is added anew
      // for each file.
      if (keys.empty())
        for (int c = 0; c < table.GetColumnCount(); ++c)
          if (table.GetColumn(c).key.rfind("sum:", 0) != 0) keys.push_back(table.GetColumn(c).key);
      writer.Add(file, table);
    }
    // Reached only when every file succeeded; a failure in one of them leaves the loop by
    // exception.
    writer.Finish();
  });
  return ExitCode::kOk;
}

// Several files given plainly make one table; the batch road (jobs, JSONL, shards, a
// list) keeps one table per file.
bool OneTable(const BatchSettings& batch) {
  // Two plain files give true; the same two with jobs set to 4 give false. Zero or less in jobs or
  // timeout counts as not given. A single file is false too and goes through RunBom, while
  // RunBomFiles can rely on a first file being there.
  return !batch.worker && batch.files.size() > 1 && batch.filesFrom.empty() && batch.jobs <= 0 && batch.jsonl.empty() &&
         batch.timeout <= 0 && !batch.resume && batch.shard.empty();
}
}  // namespace

void AddBomCommand(CLI::App& app, CommandRun& run) {
  // Shared with the callback and the work it hands to run, because the parser writes into these
  // fields after this function has returned.
  auto options = std::make_shared<BomOptions>();
  CLI::App* bom = run.AddManyFileCommand(app, "bom", "Print the bill of materials: quantities, columns, roll-ups",
                                         options->common, options->batch);
  AddBomOptions(*bom, *options);
  bom->callback([&run, options] {
    // Decided inside the callback, since the batch fields have their values only once the command
    // line is parsed.
    if (OneTable(options->batch)) {
      run.ChooseWhole(options->common, [options](HostMessageSink&) { return RunBomFiles(options->batch.files, *options); });
      return;
    }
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
