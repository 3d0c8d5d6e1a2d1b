/*
 * Compares two E-BOM files and answers through the exit code whether they differ. RunDiff rejects
 * bad option combinations first, then fills two trees through ReadBoth, and from there takes one
 * of two ways: RunLines for plain change lines and quantities, or TORVEBOMBomCompare and a
 * ChangeReport for the full report in text, JSON, CSV or TSV. Both ways use the same tolerances,
 * match mode and rules. The trees live in RunDiff, and the report only points at them.
 */
#include "host/commands/DiffCommand.h"

#include <array>
#include <exception>
#include <sstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "bom/TORVEBOMBomCompare.h"
#include "bom/TORVEBOMBomDiff.h"
#include "host/commands/BomCommand.h"
#include "host/commands/Choice.h"
#include "host/commands/CommandRun.h"
#include "host/output/BomJson.h"
#include "host/output/ChangeReport.h"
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
// The defaults here are what a run without options uses, since CLI11 checks and overwrites only
// what was given.
struct DiffArguments {
  CommonOptions common;
  std::string a;
  std::string b;
  double tolerance = 1e-6;
  double angleTolerance = 1e-6;
  bool bom = false;
  std::string format = "text";
  std::string match = "auto";
  std::vector<std::string> only;
  std::vector<std::string> ignore;
  std::vector<std::string> sums;
  std::string partNumber;
  std::string quantity;
  std::string uom;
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
    // The trees are filled in order, so if A cannot be read B is never opened.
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
  // Only A's reading gets the progress line, on a copy of the options; B runs with the unchanged
  // `road`, so the two threads do not share one line.
  TORVEBOMRoadOptions roadA = road;
  ProgressLine line(a, options);
  line.Attach(roadA);
  // Slot 0 is A and slot 1 is B. Each thread writes only its own slots, and they are compared only
  // after the join, so no lock is needed.
  TORVEBOMRoadRead read[2];
  std::exception_ptr failure[2];
  std::thread second([&] {
    try {
      read[1] = TORVEBOMRoad::ReadFile(b, road, treeB);
    } catch (...) {
      // An exception leaving a thread's function would end the process, so it is carried over to
      // the main thread instead.
      failure[1] = std::current_exception();
    }
  });
  // A's failure is held back as well: leaving this function before the join would destroy a
  // running thread, which terminates the program, and B still writes to variables of this frame.
  try {
    read[0] = TORVEBOMRoad::ReadFile(a, roadA, treeA);
  } catch (...) {
    failure[0] = std::current_exception();
  }
  second.join();
  // The progress line is removed before any message is shown.
  line.Clear();
  // A's slot is looked at first, so when both files fail only A's failure is reported. An
  // exception of another type than TORVEBOMRoadError passes on unchanged.
  for (const std::exception_ptr& failed : failure) {
    if (!failed) continue;
    try {
      std::rethrow_exception(failed);
    } catch (const TORVEBOMRoadError& error) {
      ShowMessages(error.Failure(), options.verbosity);
      throw HostFailure(error.what());
    }
  }
  // Reached only when both readings succeeded; if one fails, the messages of the other are not
  // shown.
  ShowMessages(read[0]);
  ShowMessages(read[1]);
  for (const std::string& line : {DroppedLine(a, read[0], options.verbosity), DroppedLine(b, read[1], options.verbosity)})
    if (!line.empty()) ErrorStream::WriteLine(line);
}

void WriteJson(const std::string& a, const std::string& b, const std::vector<TORVEBOMBomChange>& changes,
               const DiffArguments& arguments) {
  // Writes one object to standard output. Without changes it ends in `"same":true,"changes":[]}`.
  std::cout << "{\"a\":" << JsonString(a) << ",\"b\":" << JsonString(b)
            << ",\"compared\":" << (arguments.bom ? "\"quantities\"" : "\"structure\"")
            << ",\"same\":" << (changes.empty() ? "true" : "false") << ",\"changes\":[";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const TORVEBOMBomChange& change = changes[i];
    // The separator goes before each change, a bare line break for the first and a comma with a
    // line break after that, so every change has its own line and no comma trails.
    std::cout << (i == 0 ? "\n" : ",\n") << "{\"kind\":" << JsonString(TORVEBOMBomDiff::KindName(change.kind))
              << ",\"path\":" << JsonString(change.path);
    // `fromPath` and `detail` are left out when empty, while `before` and `after` are written for
    // every change.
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

// The sections that count: all, or those of --only, less those of --ignore.
std::array<bool, kTORVEBOMBomSectionCount> Counted(const DiffArguments& arguments) {
  std::array<bool, kTORVEBOMBomSectionCount> counted{};
  // Without --only every section starts as counted; with it, every section starts as not counted
  // and the loop below switches on those named.
  counted.fill(arguments.only.empty());
  auto parse = [](const std::string& text) {
    // The starting value is only a placeholder: ParseSection replaces it or the name is refused.
    TORVEBOMBomSection section = TORVEBOMBomSection::Added;
    if (!TORVEBOMBomCompare::ParseSection(text, section))
      throw HostFailure("unknown change kind \"" + text +
                        "\": added, removed, quantity, moved, re-placed, renamed, property or document");
    return static_cast<std::size_t>(section);
  };
  for (const std::string& kind : arguments.only) counted[parse(kind)] = true;
  // Applied last, so --ignore wins over --only: `--only added --only moved --ignore moved` counts
  // added alone.
  for (const std::string& kind : arguments.ignore) counted[parse(kind)] = false;
  return counted;
}

TORVEBOMBomMatch MatchOf(const std::string& text) {
  if (text == "guid") return TORVEBOMBomMatch::Guid;
  if (text == "identifier") return TORVEBOMBomMatch::Identifier;
  if (text == "name") return TORVEBOMBomMatch::Name;
  // Reached for "auto"; the option's check lets no other name through.
  return TORVEBOMBomMatch::Auto;
}

// Today's one line per change (--format lines) and the quantity comparison (--bom).
CommandResult RunLines(const DiffArguments& arguments, const TORVEBOMAssemblyTree& treeA,
                       const TORVEBOMAssemblyTree& treeB) {
  TORVEBOMBomDiffOptions diffOptions;
  diffOptions.tolerance = arguments.tolerance;
  diffOptions.angleTolerance = arguments.angleTolerance;
  diffOptions.match = MatchOf(arguments.match);
  diffOptions.rules = arguments.rules.Rules();
  // --bom compares the consolidated quantities, otherwise the structure is compared instance by
  // instance.
  const std::vector<TORVEBOMBomChange> changes = arguments.bom
                                                     ? TORVEBOMBomDiff::CompareQuantities(treeA, treeB, diffOptions)
                                                     : TORVEBOMBomDiff::CompareStructure(treeA, treeB, diffOptions);
  // RunDiff comes here for --bom or --format lines, so JSON is possible only together with --bom.
  // Any other format given with --bom prints lines.
  if (arguments.format == "json") {
    WriteJson(arguments.a, arguments.b, changes, arguments);
  } else {
    for (const TORVEBOMBomChange& change : changes) std::cout << TerminalText(TORVEBOMBomDiff::Describe(change)) << '\n';
  }
  // One change of whatever kind is enough for exit code 1, as the filters of the change report do
  // not apply here.
  return changes.empty() ? ExitCode::kOk : ExitCode::kProblemFound;
}

CommandResult RunDiff(const DiffArguments& arguments) {
  const std::string& a = arguments.a;
  const std::string& b = arguments.b;
  const HostOptions& options = arguments.common.host;
  TORVEBOMAssemblyTree treeA;
  TORVEBOMAssemblyTree treeB;
  const bool lines = arguments.bom || arguments.format == "lines";
  // Refused rather than ignored, because RunLines never looks at these three options.
  if (lines && (!arguments.only.empty() || !arguments.ignore.empty() || !arguments.sums.empty()))
    throw HostFailure("--only, --ignore and --sum belong to the change report: not with --format lines or --bom");
  const std::array<bool, kTORVEBOMBomSectionCount> counted = Counted(arguments);  // before reading: a usage fault
  ReadBoth(a, b, options, treeA, treeB);
  if (lines) return RunLines(arguments, treeA, treeB);
  TORVEBOMBomCompareOptions compareOptions;
  compareOptions.diff.tolerance = arguments.tolerance;
  compareOptions.diff.angleTolerance = arguments.angleTolerance;
  compareOptions.diff.match = MatchOf(arguments.match);
  compareOptions.diff.rules = arguments.rules.Rules();
  // The roles name the Set.Parameter each value is taken from, passed on as given on the command
  // line.
  compareOptions.roles[TORVEBOMBomRole::PartNumber] = arguments.partNumber;
  compareOptions.roles[TORVEBOMBomRole::Quantity] = arguments.quantity;
  compareOptions.roles[TORVEBOMBomRole::UnitOfMeasure] = arguments.uom;
  compareOptions.sums = arguments.sums;
  TORVEBOMBomComparison comparison;
  std::string error;
  // Compare answers false with a sentence in `error`; throwing it here leaves standard output
  // empty.
  if (!TORVEBOMBomCompare::Compare(treeA, treeB, compareOptions, comparison, error)) throw HostFailure(error);
  ChangeReport report;
  report.a = a;
  report.b = b;
  // The report holds plain pointers to this function's tree and comparison, so it must not outlive
  // them.
  report.treeB = &treeB;
  report.comparison = &comparison;
  report.counted = counted;
  report.match = arguments.match;
  report.tolerance = arguments.tolerance;
  report.angleTolerance = arguments.angleTolerance;
  // Written whole, once the comparison is made: trouble before this point writes nothing.
  std::ostringstream text;
  if (arguments.format == "json")
    WriteChangeJson(text, report);
  else if (arguments.format == "csv")
    WriteChangeDelimited(text, report, ',');
  else if (arguments.format == "tsv")
    WriteChangeDelimited(text, report, '\t');
  else
    WriteChangeText(text, report);
  std::cout << text.str();
  // The report decides what counts as the same, and it was given the `counted` sections, unlike
  // RunLines, which tests for an empty list.
  return report.Same() ? ExitCode::kOk : ExitCode::kProblemFound;
}
}  // namespace

void AddDiffCommand(CLI::App& app, CommandRun& run) {
  // Held by the callback and by the chosen run, because CLI11 writes into it during parsing and
  // RunDiff reads it afterwards.
  auto options = std::make_shared<DiffArguments>();
  CLI::App* diff = app.add_subcommand("diff", "Compare two revisions: exit 0 the same, 1 different, 2 trouble");
  diff->add_option("A", options->a, "The older E-BOM file")->required();
  diff->add_option("B", options->b, "The newer E-BOM file")->required();
  CommandRun::AddCommonOptions(*diff, options->common);
  diff->add_option("--tolerance", options->tolerance,
                   "Translations closer than this are equal, in the length unit of A (default 1e-6)")
      ->check(NumberLimit(0.0, true, "0"));
  diff->add_option("--angle-tolerance", options->angleTolerance,
                   "Rotations closer than this angle in radians are equal (default 1e-6)")
      ->check(NumberLimit(0.0, true, "0"));
  diff->add_option("--match", options->match, "Pair instances by auto (default), guid, identifier or name")
      ->check(CLI::IsMember({"auto", "guid", "identifier", "name"}));
  // Each --only takes exactly one value and repeats add up, so in `diff --only added A B` the
  // files are not swallowed by the option. --ignore and --sum work the same way.
  diff->add_option("--only", options->only, "Count only this kind of change (repeatable): added, removed, quantity, "
                                            "moved, re-placed, renamed, property, document")
      ->expected(1)
      ->take_all();
  diff->add_option("--ignore", options->ignore, "Do not count this kind of change (repeatable)")->expected(1)->take_all();
  diff->add_option("--sum", options->sums, "Roll up Set.Parameter times the quantity in both revisions (repeatable)")
      ->expected(1)
      ->take_all();
  diff->add_option("--part-number", options->partNumber, "The Set.Parameter of the part number (parts are counted by it)");
  diff->add_option("--quantity", options->quantity, "The Set.Parameter of an instance's quantity");
  diff->add_option("--uom", options->uom, "The Set.Parameter of the unit of measure");
  diff->add_flag("--bom", options->bom, "Only the consolidated quantities per document, one line each (as before)");
  diff->add_option("--format", options->format,
                   "text (default: the change report), json, csv, tsv, or lines (one line per change)")
      ->check(CLI::IsMember({"text", "json", "csv", "tsv", "lines"}));
  AddRuleOptions(*diff, options->rules);
  diff->callback([&run, options] {
    run.ChooseWhole(options->common, [options](HostMessageSink&) { return RunDiff(*options); });
  });
}

}  // namespace ebomhost
