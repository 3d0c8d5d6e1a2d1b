/*
 * Reads a file's tree, runs the checks on it and turns the findings into a report and an exit
 * code. CheckFile does the reading and checking for both the command and CheckCommand::Check; the
 * policy, the printing and the handling of failures belong to the command alone. The policy is
 * applied after the checks have run, so it changes what is reported and what counts as a problem,
 * not what is examined.
 */
#include "host/commands/CheckCommand.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "check/TORVEBOMCheck.h"
#include "check/TORVEBOMFindingPolicy.h"
#include "host/commands/CommandRun.h"
#include "host/output/CheckReportJson.h"
#include "host/output/CheckRecord.h"
#include "host/output/CheckReportText.h"
#include "host/output/ErrorStream.h"
#include "host/HostMessageSink.h"
#include "host/ReadTree.h"
#include "host/output/CodeTable.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
// The parser writes straight into the policy's own fields, so the policy is checked as a whole
// later, in Check.
struct CheckOptions {
  CommonOptions common;
  BatchSettings batch;
  std::vector<std::string> searchFolders;
  std::string format = "text";
  TORVEBOMFindingPolicy policy;
  bool listCodes = false;
};

TORVEBOMCheckReport CheckFile(const std::string& file, const std::vector<std::string>& searchFolders,
                              const HostOptions& options, TORVEBOMAssemblyTree& tree) {
  // Missing documents are kept in the tree whatever the user chose, so that the checks can see
  // them. The user's choice travels separately in keptMissing.
  ReadTree(file, options, true, tree);
  TORVEBOMCheckSettings settings;
  settings.eBomFile = file;
  settings.searchFolders = searchFolders;
  settings.keptMissing = options.keepMissing;
  return TORVEBOMCheck::Run(tree, settings);
}

CommandResult Check(const std::string& file, const CheckOptions& arguments, HostMessageSink& sink) {
  const HostOptions& options = arguments.common.host;
  // Stands before the try block, so a bad code on the command line goes to the caller as an
  // exception and is not recorded as a failure of this file.
  const std::string invalid = arguments.policy.Validate();
  if (!invalid.empty()) throw HostFailure(invalid + " (see ebom check --list-codes)");
  const bool json = arguments.format == "json";
  sink.BeginFile();
  try {
    TORVEBOMAssemblyTree tree;
    const TORVEBOMCheckReport report = CheckFile(file, arguments.searchFolders, options, tree);
    CommandResult result;
    CheckRecord::Fill(report, arguments.policy, result);
    if (json)
      CheckReportJson::WriteReport(file, report, arguments.policy, std::cout);
    else
      CheckReportText::Print(tree, report, file, options.keepMissing, options.verbosity == Verbosity::kVerbose,
                             arguments.policy, std::cout);
    const auto& findings = report.findings;
    // One finding that the policy calls a problem is enough for kProblemFound. With no findings
    // the test is false and the result is kOk.
    const bool problem = std::any_of(findings.begin(), findings.end(),
                                     [&](const TORVEBOMFinding& finding) { return arguments.policy.IsProblem(finding); });
    result.code = problem ? ExitCode::kProblemFound : ExitCode::kOk;
    return result;
  } catch (const HostFailure& failure) {
    // The JSON form records the failure too, so that stdout holds one object per file.
    std::cout.flush();
    // stdout is flushed first, so that text already printed comes out ahead of this message. The
    // result returned below is made from the failure's code alone; the one begun in the try block
    // is gone.
    ErrorStream::WriteLine(std::string("ebom: ") + failure.what());
    if (json) CheckReportJson::WriteFailure(file, failure.what(), std::cout);
    return failure.Code();
  }
}
}  // namespace

void AddCheckCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* check = run.AddManyFileCommand(
      app, "check", "Report coded findings: missing components, links, transforms, identifiers, placements, ...",
      options->common, options->batch);
  check->add_option("--search-path", options->searchFolders, "Also look for missing files in this folder (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
  check->add_option("--format", options->format, "text (default) or json: one JSON object per file and line")
      ->check(CLI::IsMember({"text", "json"}));
  check->add_flag("--strict", options->policy.strict, "Warnings count as problems too (exit code 1)");
  check->add_option("--fail-on", options->policy.failOn, "This code counts as a problem whatever its severity (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
  check->add_option("--ignore", options->policy.ignore, "Leave out findings with this code (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
  check->add_flag("--list-codes", options->listCodes, "Print the table of finding codes and what each means, then stop");
  check->callback([&run, options] {
    // Tested first, so the table of codes is printed without any file being checked.
    if (options->listCodes) {
      run.ChoosePlain([] {
        CodeTable::Print(std::cout);
        return CommandResult();
      });
      return;
    }
    // With --format json, stdout carries one JSON object per file only.
    options->batch.summaryOnStderr = options->format == "json";
    run.ChooseEachFile("check", options->common, options->batch,
                       [options](const std::string& file, HostMessageSink& sink) { return Check(file, *options, sink); });
  });
}

// For callers that want the findings without the command around them: no extra search folders, no
// policy and no printing. The tree belongs to the caller and stays filled afterwards, and a
// failure to read passes through as an exception.
TORVEBOMCheckReport CheckCommand::Check(const std::string& file, const HostOptions& options,
                                        TORVEBOMAssemblyTree& tree) {
  return CheckFile(file, {}, options, tree);
}

}  // namespace ebomhost
