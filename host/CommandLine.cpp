#include "host/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "frame/TORVEBOMEntryPoints.h"
#include "host/BatchReport.h"
#include "host/BatchRun.h"
#include "host/BatchWorker.h"
#include "host/BomCommand.h"
#include "host/CheckCommand.h"
#include "host/CheckRecord.h"
#include "host/Converter.h"
#include "host/DiffCommand.h"
#include "host/DotWriter.h"
#include "host/ErrorStream.h"
#include "host/HostFailure.h"
#include "host/HostMessageSink.h"
#include "host/HtmlCommand.h"
#include "host/LoadBenchmark.h"
#include "host/ModelJsonWriter.h"
#include "host/Packer.h"
#include "host/ReadingDocument.h"
#include "host/TreePrinter.h"
#include "host/TreeText.h"
#include "host/Units.h"
#include "host/WhereUsedCommand.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {

struct Arguments {
  HostOptions options;
  std::string unit;
  bool quiet = false;
  bool verbose = false;
  std::string input;
  std::string output;
  BatchSettings batch;
  int depth = -1;
  std::string path;
  bool json = false;
  CheckArguments check;
  bool findings = false;
  bool instances = false;
  bool allowOutside = false;
  bool listGiven = false;
};

// The library is initialised once for the run, with its messages routed to stderr.
class LibrarySession {
 public:
  explicit LibrarySession(Verbosity verbosity) : m_sink(verbosity) { TORVEBOMInitialize(); }
  ~LibrarySession() { TORVEBOMFinalize(); }
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;
  HostMessageSink& Sink() { return m_sink; }

 private:
  HostMessageSink m_sink;
};

void AddCommonOptions(CLI::App& command, Arguments& arguments) {
  command.add_option("--unit", arguments.unit, "Lengths in this unit: MILLIMETER, INCH, METER, ... or mm, in, m, ...");
  command.add_flag("--keep-missing", arguments.options.keepMissing,
                   "Keep missing components (the user option EnableMissingComponentsData)");
  CLI::Option* quiet = command.add_flag("-q,--quiet", arguments.quiet, "Show no warnings or progress, only errors");
  CLI::Option* verbose = command.add_flag("-v,--verbose", arguments.verbose, "Also show information messages");
  quiet->excludes(verbose);
}

CLI::App* AddFileCommand(CLI::App& app, const char* name, const char* description, Arguments& arguments,
                         bool batch = true) {
  CLI::App* command = app.add_subcommand(name, description);
  if (batch) {
    // FILE is required unless a list gives the files, as CLI11 leaves a required
    // positional its value when an option before it takes several.
    command->add_option("FILE", arguments.batch.files, "E-BOM files (.xml)")->required(!arguments.listGiven);
    BatchRun::AddOptions(*command, arguments.batch);
  } else {
    command->add_option("FILE", arguments.input, "E-BOM file (.xml)")->required();
  }
  AddCommonOptions(*command, arguments);
  return command;
}

ExitCode Show(const Arguments& arguments) {
  TORVEBOMAssemblyTree tree;
  ReadTree(arguments.input, arguments.options, arguments.options.keepMissing, tree);
  ShowSettings settings;
  settings.maxDepth = arguments.depth;
  settings.unit = arguments.options.unit;
  if (!arguments.path.empty()) {
    settings.start = tree.FindNode(FromUtf8(arguments.path));
    if (settings.start < 0) throw HostFailure("no instance at the path " + arguments.path + " in " + arguments.input);
  }
  TreePrinter::Print(tree, settings, std::cout);
  return ExitCode::kOk;
}

ExitCode Json(const Arguments& arguments) {
  TORVEBOMAssemblyTree tree;
  if (!arguments.findings) {
    ReadTree(arguments.input, arguments.options, arguments.options.keepMissing, tree);
    ModelJsonWriter::Write(tree, arguments.input, arguments.options.unit, std::cout);
    return ExitCode::kOk;
  }
  // The check needs missing components kept; the model then leaves out what the
  // default reading drops.
  const TORVEBOMCheckReport report = CheckCommand::Check(arguments.input, arguments.options, tree);
  const std::vector<int> none;
  ModelJsonWriter::Write(tree, arguments.input, arguments.options.unit, std::cout, &report.findings,
                         arguments.options.keepMissing ? none : report.removed);
  return ExitCode::kOk;
}

ExitCode Dot(const Arguments& arguments) {
  TORVEBOMAssemblyTree tree;
  ReadTree(arguments.input, arguments.options, arguments.options.keepMissing, tree);
  const int edges = DotWriter::Write(tree, std::cout, DotSettings{arguments.instances, arguments.depth});
  const std::string hint = DotWriter::ScaleHint(edges);
  if (arguments.options.verbosity != Verbosity::kQuiet && !hint.empty()) ErrorStream::WriteLine(hint);
  return ExitCode::kOk;
}

ExitCode Convert(const Arguments& arguments) {
  Converter::Convert(arguments.input, arguments.output, arguments.options);
  return ExitCode::kOk;
}

ExitCode Bench(const Arguments& arguments) {
  const BenchResult result = LoadBenchmark::Run(arguments.input, arguments.options);
  CheckRecord::Note(result);
  LoadBenchmark::Print(result, arguments.json, std::cout);
  return ExitCode::kOk;
}

// CLI11 may put more than one line into a message; stderr gets one.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Data that stdout could not take is an output error, not a success.
ExitCode FinishOutput(ExitCode code) {
  std::cout.flush();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
    ErrorStream::WriteLine(std::string("ebom: cannot write the output: ") + std::strerror(errno));
    return ExitCode::kUsageOrInput;
  }
  return code;
}

// Runs a command; every failure ends as one line on stderr and its exit code.
template <typename Command>
int Guarded(const Command& command) {
  try {
    return static_cast<int>(FinishOutput(command()));
  } catch (const HostFailure& failure) {
    std::cout.flush();
    ErrorStream::WriteLine(std::string("ebom: ") + failure.what());
    return static_cast<int>(failure.Code());
  } catch (const std::bad_alloc&) {
    ErrorStream::WriteLine("ebom: out of memory");
    return static_cast<int>(ExitCode::kUsageOrInput);
  }
}
}  // namespace

int RunCommandLine(int argc, char** argv) {
  Arguments arguments;
  arguments.listGiven = BatchRun::ListGiven(argc, argv);
  CLI::App app("ebom: read, check and translate E-BOM XML files (engineering bills of materials).", "ebom");
  app.set_version_flag("--version", "ebom 1.0.1");
  app.require_subcommand(1);

  CLI::App* show = AddFileCommand(app, "show", "Print the structure as an indented tree", arguments);
  show->add_option("--depth", arguments.depth, "Show this many levels below the first one")
      ->check(CLI::NonNegativeNumber);
  show->add_option("--path", arguments.path, "Show only the instance at this path: names from the root, joined by '/'");
  CLI::App* json = AddFileCommand(app, "json", "Print the whole resolved model as JSON", arguments);
  json->add_flag("--findings", arguments.findings, "Add the findings of ebom check as a \"findings\" list");
  CLI::App* dot = AddFileCommand(app, "dot", "Print the structure as a Graphviz graph", arguments, false);
  dot->add_option("--depth", arguments.depth, "Draw this many levels below the first one")->check(CLI::NonNegativeNumber);
  dot->add_flag("--instances", arguments.instances, "One edge per instance instead of one per pair of documents");

  CLI::App* check = AddFileCommand(app, "check", "Report coded findings: missing components, links, transforms, identifiers, placements, ...", arguments);
  CheckCommand::AddOptions(*check, arguments.check);

  CLI::App* convert = app.add_subcommand("convert", "Translate IN into OUT through the library's documents and plug-ins");
  convert->add_option("IN", arguments.input, "E-BOM (.xml) or STEP (.stp, .step) file to read")->required();
  convert->add_option("OUT", arguments.output, "E-BOM (.xml) or STEP (.stp, .step) file to write (never the input)")->required();
  convert->add_flag("--keep-paths", arguments.options.keepPaths,
                    "Write relative FilePaths as they stand, not rebased to OUT's folder");
  convert->add_option("--to", arguments.options.outputFormat, "OUT's format: step or xml (default: from OUT's extension)");
  convert->add_option("--schema", arguments.options.stepSchema, "The STEP schema written: AP242 (default) or AP214")
      ->check(CLI::IsMember({"AP242", "AP214"}, CLI::ignore_case));
  AddCommonOptions(*convert, arguments);

  CLI::App* bench = AddFileCommand(app, "bench", "Measure the load time and peak memory of one file", arguments);
  bench->add_flag("--json", arguments.json, "Print the figures as one JSON object");

  CLI::App* pack = app.add_subcommand("pack", "Copy FILE and every file it names into DIR, with paths and a manifest");
  pack->add_option("FILE", arguments.input, "E-BOM file to pack")->required();
  pack->add_option("DIR", arguments.output, "New or empty folder for the copy")->required();
  pack->add_flag("--allow-outside", arguments.allowOutside, "Also pack files outside FILE's folder (into DIR/outside/)");
  AddCommonOptions(*pack, arguments);

  ReportSettings reportSettings;
  CLI::App* report = BatchReport::AddCommand(app, reportSettings);

  CLI::App* html =
      AddFileCommand(app, "html", "Write the structure and the BOM as one interactive HTML page", arguments, false);
  html->add_option("-o,--output", arguments.output, "The page to write (default: standard output)");

  BomArguments bomArguments;
  CLI::App* bom = AddFileCommand(app, "bom", "Print the bill of materials: quantities, columns, roll-ups", arguments);
  AddBomOptions(*bom, bomArguments);
  WhereUsedArguments whereUsedArguments;
  CLI::App* whereUsed = AddFileCommand(app, "where-used", "List every instance path that uses a part", arguments, false);
  AddWhereUsedOptions(*whereUsed, whereUsedArguments);
  DiffArguments diffArguments;
  CLI::App* diff = app.add_subcommand("diff", "Compare two revisions: exit 0 the same, 1 different, 2 trouble");
  diff->add_option("A", arguments.input, "The older E-BOM file")->required();
  diff->add_option("B", arguments.output, "The newer E-BOM file")->required();
  AddCommonOptions(*diff, arguments);
  AddDiffOptions(*diff, diffArguments);

  // CLI11 would only say that a subcommand is required.
  const std::vector<CLI::App*> commands{show, json, dot, check, convert, bench, report, html, pack, bom, whereUsed, diff};
  if (argc > 1 && argv[1][0] != '-' &&
      std::none_of(commands.begin(), commands.end(), [&](CLI::App* c) { return c->get_name() == argv[1]; })) {
    ErrorStream::WriteLine(std::string("ebom: unknown subcommand \"") + argv[1] + "\" (see ebom --help)");
    return static_cast<int>(ExitCode::kUsageOrInput);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    ErrorStream::WriteLine("ebom: " + OneLine(error.what()) + " (see ebom --help)");
    return static_cast<int>(ExitCode::kUsageOrInput);
  }
  arguments.options.verbosity =
      arguments.quiet ? Verbosity::kQuiet : arguments.verbose ? Verbosity::kVerbose : Verbosity::kNormal;
  if (!arguments.unit.empty() && !ParseUnit(arguments.unit, arguments.options.unit)) {
    ErrorStream::WriteLine("ebom: unknown unit \"" + arguments.unit + "\" (see ebom --help)");
    return static_cast<int>(ExitCode::kUsageOrInput);
  }

  // The reading subcommands that take many files.
  const std::vector<CLI::App*> readers{show, json, check, bench, bom};
  auto many = std::find_if(readers.begin(), readers.end(), [](CLI::App* c) { return c->parsed(); });
  const bool batch = many != readers.end();
  arguments.batch.summaryOnStderr = check->parsed() && arguments.check.format == "json";
  if (batch && !arguments.batch.worker && BatchRun::Wanted(arguments.batch))
    return Guarded([&] {
      if (bom->parsed() && !bomArguments.output.empty())
        throw HostFailure("--output takes one file; in a batch each file's table goes to stdout");
      return BatchRun::Run((*many)->get_name(), arguments.batch, argc, argv);
    });
  if (batch && arguments.batch.files.size() == 1) arguments.input = arguments.batch.files[0];
  if (report->parsed()) return Guarded([&] { return BatchReport::Run(reportSettings, std::cout); });
  return Guarded([&] {
    if (batch && arguments.batch.files.empty() && !arguments.batch.worker) throw HostFailure("FILE is required: give E-BOM files or --files-from LIST");
    LibrarySession session(arguments.options.verbosity);
    auto run = [&] {
      if (show->parsed()) return Show(arguments);
      if (json->parsed()) return Json(arguments);
      if (dot->parsed()) return Dot(arguments);
      if (check->parsed()) return CheckCommand::Run(arguments.input, arguments.check, arguments.options, session.Sink());
      if (convert->parsed()) return Convert(arguments);
      if (html->parsed()) return HtmlCommand::Run(arguments.input, arguments.output, arguments.options);
      if (bom->parsed()) return RunBom(arguments.input, arguments.options, bomArguments);
      if (whereUsed->parsed()) return RunWhereUsed(arguments.input, arguments.options, whereUsedArguments);
      if (diff->parsed()) return RunDiff(arguments.input, arguments.output, arguments.options, diffArguments);
      if (pack->parsed()) return Packer::Pack(arguments.input, arguments.output, arguments.allowOutside, arguments.options);
      return Bench(arguments);
    };
    if (!arguments.batch.worker) return run();
    return static_cast<ExitCode>(BatchWorker::Serve([&](const std::string& file) {
      arguments.input = file;
      return static_cast<int>(Guarded(run));
    }));
  });
}

}  // namespace ebomhost
