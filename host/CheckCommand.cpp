/*
 * Checks one file and reports the findings as text or JSON, with an exit code that tells whether a
 * finding counts as a problem. Run validates the policy, has CheckFile read the tree and run the
 * check, notes the result for the batch record and then prints it. Check shares CheckFile but
 * leaves reporting and failures to its caller. The tree belongs to the caller of CheckFile,
 * because the text report still needs it after the check.
 */
#include "host/CheckCommand.h"

#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>

#include "check/TORVEBOMCheck.h"
#include "host/CheckReportJson.h"
#include "host/CheckRecord.h"
#include "host/CheckReportText.h"
#include "host/ErrorStream.h"
#include "host/HostMessageSink.h"
#include "host/ReadingDocument.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
TORVEBOMCheckReport CheckFile(const std::string& file, const std::vector<std::string>& searchFolders,
                              const HostOptions& options, TORVEBOMAssemblyTree& tree) {
  // Missing components stay in the tree whatever options.keepMissing says, so that the check can
  // see them; the option only reaches the settings below.
  ReadTree(file, options, true, tree);
  TORVEBOMCheckSettings settings;
  settings.eBomFile = file;
  settings.searchFolders = searchFolders;
  settings.keptMissing = options.keepMissing;
  return TORVEBOMCheck::Run(tree, settings);
}
}  // namespace

void CheckCommand::AddOptions(CLI::App& check, CheckArguments& arguments) {
  check.add_option("--search-path", arguments.searchFolders, "Also look for missing files in this folder (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
  check.add_option("--format", arguments.format, "text (default) or json: one JSON object per file and line")
      ->check(CLI::IsMember({"text", "json"}));
  check.add_flag("--strict", arguments.policy.strict, "Warnings count as problems too (exit code 1)");
  check.add_option("--fail-on", arguments.policy.failOn, "This code counts as a problem whatever its severity (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
  check.add_option("--ignore", arguments.policy.ignore, "Leave out findings with this code (repeatable)")
      ->type_size(1)
      ->allow_extra_args(false);
}

ExitCode CheckCommand::Run(const std::string& file, const CheckArguments& arguments, const HostOptions& options,
                           HostMessageSink& sink) {
  const std::string invalid = arguments.policy.Validate();
  // Thrown outside the try block: a bad policy concerns the whole command, so it leaves as an
  // exception and writes no JSON object for the file.
  if (!invalid.empty()) throw HostFailure(invalid + " (see the README's table of codes)");
  const bool json = arguments.format == "json";
  sink.BeginFile();
  try {
    TORVEBOMAssemblyTree tree;
    const TORVEBOMCheckReport report = CheckFile(file, arguments.searchFolders, options, tree);
    CheckRecord::Note(report, arguments.policy);
    if (json)
      CheckReportJson::WriteReport(file, report, arguments.policy, std::cout);
    else
      CheckReportText::Print(tree, report, file, options.keepMissing, options.verbosity == Verbosity::kVerbose,
                             arguments.policy, std::cout);
    const auto& findings = report.findings;
    const bool problem = std::any_of(findings.begin(), findings.end(),
                                     [&](const TORVEBOMFinding& finding) { return arguments.policy.IsProblem(finding); });
    return problem ? ExitCode::kProblemFound : ExitCode::kOk;
  } catch (const HostFailure& failure) {
    // The JSON form records the failure too, so that stdout holds one object per file.
    std::cout.flush();
    // With stdout flushed first, earlier reports come before this message when both streams share
    // a terminal.
    ErrorStream::WriteLine(std::string("ebom: ") + failure.what());
    if (json) CheckReportJson::WriteFailure(file, failure.what(), std::cout);
    // The failure becomes an exit code and is not thrown on, so a caller going through several
    // files can continue with the next.
    return failure.Code();
  }
}

TORVEBOMCheckReport CheckCommand::Check(const std::string& file, const HostOptions& options,
                                        TORVEBOMAssemblyTree& tree) {
  // No extra search folders here, and a HostFailure from reading goes on to the caller.
  return CheckFile(file, {}, options, tree);
}

}  // namespace ebomhost
