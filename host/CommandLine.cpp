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
#include "host/CheckCommand.h"
#include "host/Converter.h"
#include "host/DotWriter.h"
#include "host/ErrorStream.h"
#include "host/HostFailure.h"
#include "host/HostMessageSink.h"
#include "host/LoadBenchmark.h"
#include "host/ModelJsonWriter.h"
#include "host/ReadingDocument.h"
#include "host/TreePrinter.h"
#include "host/TreeText.h"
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
  int depth = -1;
  std::string path;
  bool json = false;
  CheckArguments check;
  bool findings = false;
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

CLI::App* AddFileCommand(CLI::App& app, const char* name, const char* description, Arguments& arguments) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("FILE", arguments.input, "E-BOM file (.xml)")->required();
  AddCommonOptions(*command, arguments);
  return command;
}

// Reads one file into `tree` through the whole reading road.
void Read(const std::string& file, const Arguments& arguments, bool keepMissing, TORVEBOMAssemblyTree& tree) {
  ReadingDocument reading(file);
  reading.Load(keepMissing, arguments.options.verbosity != Verbosity::kQuiet);
  reading.Import(tree);
}

ExitCode Show(const Arguments& arguments) {
  TORVEBOMAssemblyTree tree;
  Read(arguments.input, arguments, arguments.options.keepMissing, tree);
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
  const bool progress = arguments.options.verbosity != Verbosity::kQuiet;
  std::vector<TORVEBOMFinding> findings;
  // The check needs missing components kept: without them the file is read twice,
  // never held twice.
  if (arguments.findings) findings = CheckCommand::Findings(arguments.input, arguments.options.keepMissing, progress);
  TORVEBOMAssemblyTree tree;
  Read(arguments.input, arguments, arguments.options.keepMissing, tree);
  ModelJsonWriter::Write(tree, arguments.input, arguments.options.unit, std::cout,
                         arguments.findings ? &findings : nullptr);
  return ExitCode::kOk;
}

ExitCode Dot(const Arguments& arguments) {
  TORVEBOMAssemblyTree tree;
  Read(arguments.input, arguments, arguments.options.keepMissing, tree);
  DotWriter::Write(tree, std::cout);
  return ExitCode::kOk;
}

ExitCode Convert(const Arguments& arguments) {
  Converter::Convert(arguments.input, arguments.output, arguments.options);
  return ExitCode::kOk;
}

ExitCode Bench(const Arguments& arguments) {
  LoadBenchmark::Print(LoadBenchmark::Run(arguments.input, arguments.options), arguments.json, std::cout);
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
}  // namespace

int RunCommandLine(int argc, char** argv) {
  Arguments arguments;
  CLI::App app("ebom: read, check and translate E-BOM XML files (engineering bills of materials).", "ebom");
  app.set_version_flag("--version", "ebom 1.0.1");
  app.require_subcommand(1);

  CLI::App* show = AddFileCommand(app, "show", "Print the structure as an indented tree", arguments);
  show->add_option("--depth", arguments.depth, "Show this many levels below the first one")
      ->check(CLI::NonNegativeNumber);
  show->add_option("--path", arguments.path, "Show only the instance at this path: names from the root, joined by '/'");
  CLI::App* json = AddFileCommand(app, "json", "Print the whole resolved model as JSON", arguments);
  CLI::App* dot = AddFileCommand(app, "dot", "Print the structure as a Graphviz graph", arguments);

  json->add_flag("--findings", arguments.findings, "Add the findings of ebom check as a \"findings\" list");
  CLI::App* check = CheckCommand::Add(app, arguments.check);
  AddCommonOptions(*check, arguments);

  CLI::App* convert = app.add_subcommand("convert", "Translate IN into OUT through the library's documents and plug-ins");
  convert->add_option("IN", arguments.input, "E-BOM file to read")->required();
  convert->add_option("OUT", arguments.output, "E-BOM file to write (never the input)")->required();
  AddCommonOptions(*convert, arguments);

  CLI::App* bench = AddFileCommand(app, "bench", "Measure the load time and peak memory of one file", arguments);
  bench->add_flag("--json", arguments.json, "Print the figures as one JSON object");

  // CLI11 would only say that a subcommand is required.
  const std::vector<CLI::App*> commands{show, json, dot, check, convert, bench};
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

  ExitCode code = ExitCode::kOk;
  try {
    LibrarySession session(arguments.options.verbosity);
    if (show->parsed()) code = Show(arguments);
    if (json->parsed()) code = Json(arguments);
    if (dot->parsed()) code = Dot(arguments);
    if (check->parsed()) code = CheckCommand::Run(arguments.check, arguments.options, session.Sink());
    if (convert->parsed()) code = Convert(arguments);
    if (bench->parsed()) code = Bench(arguments);
  } catch (const HostFailure& failure) {
    std::cout.flush();
    ErrorStream::WriteLine(std::string("ebom: ") + failure.what());
    return static_cast<int>(failure.Code());
  } catch (const std::bad_alloc&) {
    ErrorStream::WriteLine("ebom: out of memory");
    return static_cast<int>(ExitCode::kUsageOrInput);
  }
  return static_cast<int>(FinishOutput(code));
}

}  // namespace ebomhost
