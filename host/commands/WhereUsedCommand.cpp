/*
 * Searches one or more E-BOM files for parts and lists the instances that use them, as text or as
 * one JSON document. The command line is first sorted into files and parts, since the first word
 * may be either. Each file is then read, searched and written before the next one is read, while a
 * flag per part remembers whether any file matched it. These flags decide the exit code. In JSON
 * the head, the parts and the closing brackets are written in separate steps that have to stay in
 * this order.
 */
#include "host/commands/WhereUsedCommand.h"

#include <sys/stat.h>

#include <algorithm>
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
#include "host/HostFailure.h"
#include "host/ReadTree.h"
#include "host/output/SafeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
// The names follow the form FILE PART...; in the other form `file` holds the part and `parts`
// holds the files.
struct WhereUsedOptions {
  CommonOptions common;
  std::string file;
  std::vector<std::string> parts;
  std::string format = "text";
  bool json = false;
  TORVEBOMBomRoles roles;
  RuleFlags rules;
};

std::string Quantity(double quantity) { return TORVEBOMBomValueText(TORVEBOMBomNumber(quantity)); }

// `file` is named on each line when several files are read.
void WriteText(const TORVEBOMAssemblyTree& tree, const std::vector<TORVEBOMBomWhereUsedResult>& results,
               const std::string* file) {
  const std::string prefix = file == nullptr ? std::string() : *file + ": ";
  for (const TORVEBOMBomWhereUsedResult& result : results) {
    std::string line = prefix + result.part + ":";
    // An empty document list means that the part matched nothing, which differs from a matched
    // part with no uses: that one is printed with its instance count of 0.
    if (result.documents.empty()) {
      std::cout << TerminalText(line + " names no document or part number of the file") << '\n';
      continue;
    }
    for (std::size_t i = 0; i < result.documents.size(); ++i) {
      const TORVEBOMAssemblyDocument& document = *tree.GetDocument(result.documents[i]);
      line += (i == 0 ? " " : ", ") + document.name.toUTF8() + " (" + document.filePath.toUTF8() + ")";
    }
    std::string quantity;
    // One total per unit of measure, joined by "and". EA is left out when it is the only unit: 4
    // EA alone gives "4", 1.5 m alone gives "1.5 m", and both together give "4 EA and 1.5 m".
    for (const auto& [uom, total] : result.totals)
      quantity += (quantity.empty() ? "" : " and ") + Quantity(total) + (uom == "EA" && result.totals.size() == 1 ? "" : " " + uom);
    if (quantity.empty()) quantity = "0";
    line += ", quantity " + quantity + " in " + std::to_string(result.uses.size()) +
            (result.uses.size() == 1 ? " instance" : " instances");
    std::cout << TerminalText(line) << '\n';
    for (const TORVEBOMBomUse& use : result.uses)
      std::cout << "  " << TerminalText(prefix + use.path) << (use.missing ? "  [missing]" : "") << '\n';
  }
}

// Leaves the outer object and the "parts" array open. RunWhereUsed closes both after the last
// file, so every file's results land in the same array.
void WriteJsonHead(const std::string* file, const TORVEBOMBomRules& rules) {
  std::cout << '{';
  if (file != nullptr) std::cout << "\"file\":" << JsonString(*file) << ',';
  std::cout << "\"rules\":{";
  const auto described = TORVEBOMBomDescribeRules(rules);
  for (std::size_t i = 0; i < described.size(); ++i)
    std::cout << (i == 0 ? "" : ",") << JsonString(described[i].first) << ':' << JsonString(described[i].second);
  std::cout << "},\"parts\":[";
}

// The results of one file; `file` is named in each when several files are read.
void WriteJsonParts(const TORVEBOMAssemblyTree& tree, const std::vector<TORVEBOMBomWhereUsedResult>& results,
                    const std::string* file, bool& first) {
  for (const TORVEBOMBomWhereUsedResult& result : results) {
    // `first` belongs to the caller and lives across files, so the comma is also right between the
    // last result of one file and the first of the next.
    std::cout << (first ? "\n" : ",\n") << "{\"part\":" << JsonString(result.part);
    first = false;
    if (file != nullptr) std::cout << ",\"file\":" << JsonString(*file);
    std::cout << ",\"documents\":[";
    for (std::size_t i = 0; i < result.documents.size(); ++i) {
      const TORVEBOMAssemblyDocument& document = *tree.GetDocument(result.documents[i]);
      std::cout << (i == 0 ? "" : ",") << "{\"name\":" << JsonString(document.name.toUTF8())
                << ",\"identifier\":" << JsonString(document.identifier.toUTF8())
                << ",\"file\":" << JsonString(document.filePath.toUTF8()) << '}';
    }
    std::cout << "],\"total\":";
    WriteJsonValue(std::cout, TORVEBOMBomNumber(result.total));
    // Totals are kept apart by unit of measure, with the unit as key, and here EA is written out
    // even when it is alone.
    std::cout << ",\"totals\":{";
    for (std::size_t i = 0; i < result.totals.size(); ++i) {
      std::cout << (i == 0 ? "" : ",") << JsonString(result.totals[i].first) << ':';
      WriteJsonValue(std::cout, TORVEBOMBomNumber(result.totals[i].second));
    }
    std::cout << '}';
    std::cout << ",\"uses\":[";
    for (std::size_t i = 0; i < result.uses.size(); ++i) {
      std::cout << (i == 0 ? "" : ",") << "{\"path\":" << JsonString(result.uses[i].path) << ",\"quantity\":";
      WriteJsonValue(std::cout, TORVEBOMBomNumber(result.uses[i].quantity));
      std::cout << ",\"uom\":" << JsonString(result.uses[i].uom) << ",\"missing\":" << (result.uses[i].missing ? "true" : "false")
                << '}';
    }
    std::cout << "]}";
  }
}

bool IsFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts as a file. A path that cannot
  // be examined counts as none.
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Two forms: FILE PART... (the first word names an existing file) and PART FILE...
// (one part over many files, read one after the other; every row names its file).
// Exit 0 when every part names a document or part number of some file, 1 when one
// names none.
CommandResult RunWhereUsed(const WhereUsedOptions& arguments) {
  const std::string& first = arguments.file;
  const HostOptions& options = arguments.common.host;
  std::vector<std::string> files{first};
  std::vector<std::string> parts = arguments.parts;
  // PART FILE... only when the first word is no file and the next one is: a missing
  // FILE of the first form is still reported as the file it is.
  const bool oneFile = IsFile(first) || arguments.parts.empty() || !IsFile(arguments.parts.front());
  if (!oneFile) {
    files = arguments.parts;
    parts = {first};
  }
  const TORVEBOMBomRules rules = arguments.rules.Rules();
  const bool json = arguments.json;
  // One flag per part, at the same index as the part; a flag once set is not cleared by later
  // files.
  std::vector<bool> found(parts.size(), false);
  bool firstPart = true;
  if (json) WriteJsonHead(oneFile ? &first : nullptr, rules);
  for (const std::string& file : files) {
    // Declared inside the loop, so each tree is released before the next file is read.
    TORVEBOMAssemblyTree tree;
    ReadTree(file, options, options.keepMissing, tree);
    std::string error;
    const auto results = TORVEBOMBomWhereUsed::Find(tree, parts, rules, arguments.roles, error);
    // An error in the search ends the whole run; the files after this one are not read.
    if (!error.empty()) throw HostFailure(file + ": " + error);
    // Null in the one-file form, which makes the writers leave out the file name.
    const std::string* named = oneFile ? nullptr : &file;
    if (json)
      WriteJsonParts(tree, results, named, firstPart);
    else
      WriteText(tree, results, named);
    // Relies on the results coming in the order of `parts`. In the form PART FILE... there is one
    // flag, so a match in a single file is enough for kOk.
    for (std::size_t p = 0; p < results.size(); ++p)
      if (!results[p].documents.empty()) found[p] = true;
  }
  if (json) std::cout << "]}\n";
  return std::all_of(found.begin(), found.end(), [](bool f) { return f; }) ? ExitCode::kOk : ExitCode::kProblemFound;
}

}  // namespace

void AddWhereUsedCommand(CLI::App& app, CommandRun& run) {
  // The callback shares ownership because CLI11 fills these fields by reference once parsing
  // starts.
  auto options = std::make_shared<WhereUsedOptions>();
  CLI::App* command = CommandRun::AddOneFileCommand(app, "where-used", "List every instance path that uses a part",
                                                    options->common, options->file);
  command->add_option("PART", options->parts,
                      "Document name, identifier, file name or part number (one or more after FILE), or after PART "
                      "the E-BOM files to search")
      ->required();
  command->add_option("--part-number", options->roles[TORVEBOMBomRole::PartNumber],
                      "The part number parameter, Set.Parameter (default: PartNumber, PartNo, Part_Number, ItemNumber)");
  AddChoice(*command, "--format", options->format, options->json, {{"text", false}, {"json", true}},
            "text (default) or json");
  AddRuleOptions(*command, options->rules);
  // Runs as one whole, not once per file, because the JSON frame and the found flags span all
  // files.
  command->callback([&run, options] {
    run.ChooseWhole(options->common, [options](HostMessageSink&) { return RunWhereUsed(*options); });
  });
}

}  // namespace ebomhost
