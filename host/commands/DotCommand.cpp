/*
 * Reads one file into a tree and prints it as a Graphviz graph. The graph alone goes to standard
 * output, while notes about it go to stderr, so the output can be piped straight into another
 * program. Neither note changes the exit code.
 */
#include "host/commands/DotCommand.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "host/ReadTree.h"
#include "host/commands/CommandRun.h"
#include "host/output/DotWriter.h"
#include "host/output/ErrorStream.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "host/commands/NumberLimit.h"

namespace ebomhost {
namespace {
struct DotOptions {
  CommonOptions common;
  std::string file;
  // Passed to the writer as it stands when --depth is not given, since CLI11 checks only values
  // from the command line.
  int depth = -1;
  bool instances = false;
};

CommandResult Dot(const DotOptions& options) {
  const HostOptions& host = options.common.host;
  TORVEBOMAssemblyTree tree;
  ReadTree(options.file, host, host.keepMissing, tree);
  int shortened = 0;
  // Write returns the number of edges, which the hint is based on, and reports through the pointer
  // how much it shortened.
  const int edges = DotWriter::Write(tree, std::cout, DotSettings{options.instances, options.depth}, &shortened);
  if (shortened > 0) ErrorStream::WriteLine(DotWriter::ShortenedNote(shortened));
  const std::string hint = DotWriter::ScaleHint(edges);
  // The hint is advice and -q silences it, whereas the note about shortening above is shown even
  // then.
  if (host.verbosity != Verbosity::kQuiet && !hint.empty()) ErrorStream::WriteLine(hint);
  return ExitCode::kOk;
}
}  // namespace

void AddDotCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<DotOptions>();
  CLI::App* dot = CommandRun::AddOneFileCommand(app, "dot", "Print the structure as a Graphviz graph", options->common,
                                                options->file);
  dot->add_option("--depth", options->depth, "Draw this many levels below the first one")
      ->check(AtLeast(0));
  dot->add_flag("--instances", options->instances, "One edge per instance instead of one per pair of documents");
  dot->callback([&run, options] { run.ChooseWhole(options->common, [options](HostMessageSink&) { return Dot(*options); }); });
}

}  // namespace ebomhost
