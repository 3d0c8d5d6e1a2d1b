/*
 * Registers the report subcommand and connects it to the batch report, which writes to standard
 * output.
 */
#include "host/commands/ReportCommand.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "host/batch/BatchReport.h"
#include "host/commands/CommandRun.h"

namespace ebomhost {

void AddReportCommand(CLI::App& app, CommandRun& run) {
  // The parser fills these settings after this function returns, so the callback shares their
  // ownership.
  auto settings = std::make_shared<ReportSettings>();
  CLI::App* report = BatchReport::AddCommand(app, *settings);
  report->callback([&run, settings] {
    run.ChoosePlain([settings]() -> CommandResult { return BatchReport::Run(*settings, std::cout); });
  });
}

}  // namespace ebomhost
