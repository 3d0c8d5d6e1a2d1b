/*
 * Registers the show subcommand and prints each file's structure as an indented tree on standard
 * output. Every file is read into a tree of its own, and the options are turned into print
 * settings before the printer runs.
 */
#include "host/commands/ShowCommand.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "host/ReadTree.h"
#include "host/commands/CommandRun.h"
#include "host/output/TreePrinter.h"
#include "host/output/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "host/commands/NumberLimit.h"

namespace ebomhost {
namespace {
struct ShowOptions {
  CommonOptions common;
  BatchSettings batch;
  // Stays -1 when --depth is not given; the option itself accepts only 0 or more, so the two cases
  // cannot be confused.
  int depth = -1;
  std::string path;
};

CommandResult Show(const std::string& file, const ShowOptions& options) {
  const HostOptions& host = options.common.host;
  TORVEBOMAssemblyTree tree;
  ReadTree(file, host, host.keepMissing, tree);
  ShowSettings settings;
  settings.maxDepth = options.depth;
  settings.unit = host.unit;
  if (!options.path.empty()) {
    // A negative index means that no instance has this path. It is turned into a failure naming
    // path and file, so the printer is never started with it.
    settings.start = tree.FindNode(FromUtf8(options.path));
    if (settings.start < 0) throw HostFailure("no instance at the path " + options.path + " in " + file);
  }
  TreePrinter::Print(tree, settings, std::cout);
  return ExitCode::kOk;
}
}  // namespace

void AddShowCommand(CLI::App& app, CommandRun& run) {
  // Shared with the callback, since CLI11 fills the fields by reference after this function has
  // returned.
  auto options = std::make_shared<ShowOptions>();
  CLI::App* show =
      run.AddManyFileCommand(app, "show", "Print the structure as an indented tree", options->common, options->batch);
  show->add_option("--depth", options->depth, "Show this many levels below the first one")
      ->check(AtLeast(0));
  show->add_option("--path", options->path,
                   "Show only the instance at this path: names from the root, joined by '/' (\\/ for a '/' in a name)");
  show->callback([&run, options] {
    run.ChooseEachFile("show", options->common, options->batch,
                       [options](const std::string& file, HostMessageSink&) { return Show(file, *options); });
  });
}

}  // namespace ebomhost
