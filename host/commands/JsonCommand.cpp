/*
 * Registers the json subcommand and, for each file, reads the assembly tree and writes it to
 * standard output as one JSON model. With --findings the tree comes from the check, whose report
 * supplies both the findings and the list of what to leave out.
 */
#include "host/commands/JsonCommand.h"

#include <iostream>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "host/ReadTree.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/CommandRun.h"
#include "host/output/ModelJsonWriter.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
struct JsonOptions {
  CommonOptions common;
  BatchSettings batch;
  bool findings = false;
};

CommandResult Json(const std::string& file, const JsonOptions& options) {
  const HostOptions& host = options.common.host;
  TORVEBOMAssemblyTree tree;
  // Without findings the reading itself applies keepMissing, so the writer needs no removal list.
  if (!options.findings) {
    ReadTree(file, host, host.keepMissing, tree);
    ModelJsonWriter::Write(tree, file, host.unit, std::cout);
    return ExitCode::kOk;
  }
  // The check needs missing components kept; the model then leaves out what the
  // default reading drops.
  const TORVEBOMCheckReport report = CheckCommand::Check(file, host, tree);
  // When missing components are to be kept, this empty list stands in for report.removed, so
  // nothing is left out. Findings do not change the exit code.
  const std::vector<int> none;
  ModelJsonWriter::Write(tree, file, host.unit, std::cout, &report.findings, host.keepMissing ? none : report.removed);
  return ExitCode::kOk;
}
}  // namespace

void AddJsonCommand(CLI::App& app, CommandRun& run) {
  // CLI11 writes parsed values into these fields by reference, so the callback shares ownership to
  // keep them alive.
  auto options = std::make_shared<JsonOptions>();
  CLI::App* json = run.AddManyFileCommand(app, "json", "Print the whole resolved model as JSON", options->common,
                                          options->batch);
  json->add_flag("--findings", options->findings, "Add the findings of ebom check as a \"findings\" list");
  json->callback([&run, options] {
    run.ChooseEachFile("json", options->common, options->batch,
                       [options](const std::string& file, HostMessageSink&) { return Json(file, *options); });
  });
}

}  // namespace ebomhost
