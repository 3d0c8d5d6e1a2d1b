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
  ReadingDocument reading(file, options.verbosity);
  reading.Load(true, options.verbosity != Verbosity::kQuiet);
  reading.Import(tree);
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

ExitCode CheckCommand::Run(const std::vector<std::string>& files, const CheckArguments& arguments,
                           const HostOptions& options, HostMessageSink& sink) {
  const std::string invalid = arguments.policy.Validate();
  if (!invalid.empty()) throw HostFailure(invalid + " (see the README's table of codes)");
  const bool json = arguments.format == "json";
  ExitCode worst = ExitCode::kOk;
  int withProblems = 0;
  int unreadable = 0;
  for (const std::string& file : files) {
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
      if (std::any_of(findings.begin(), findings.end(),
                      [&](const TORVEBOMFinding& finding) { return arguments.policy.IsProblem(finding); })) {
        ++withProblems;
        worst = std::max(worst, ExitCode::kProblemFound);
      }
    } catch (const HostFailure& failure) {
      std::cout.flush();
      ErrorStream::WriteLine(std::string("ebom: ") + failure.what());
      if (json) CheckReportJson::WriteFailure(file, failure.what(), std::cout);
      ++unreadable;
      worst = std::max(worst, failure.Code());
    }
  }
  if (files.size() > 1 && !json) {
    std::cout << files.size() << " files checked: " << withProblems << " with problems";
    if (unreadable > 0) std::cout << ", " << unreadable << " not readable";
    std::cout << "\n";
  }
  return worst;
}

std::vector<TORVEBOMFinding> CheckCommand::Findings(const std::string& file, const HostOptions& options) {
  TORVEBOMAssemblyTree tree;
  return CheckFile(file, {}, options, tree).findings;
}

}  // namespace ebomhost
