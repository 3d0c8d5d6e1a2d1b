#include "host/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include <CLI/CLI.hpp>

#include "host/commands/BenchCommand.h"
#include "host/commands/BomCommand.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/CommandRun.h"
#include "host/commands/ConvertCommand.h"
#include "host/commands/DiffCommand.h"
#include "host/commands/DotCommand.h"
#include "host/commands/HtmlCommand.h"
#include "host/commands/JsonCommand.h"
#include "host/commands/PackCommand.h"
#include "host/commands/ReportCommand.h"
#include "host/commands/ShowCommand.h"
#include "host/commands/WhereUsedCommand.h"
#include "host/output/ErrorStream.h"
#include "road/TORVEBOMRoadFailure.h"

namespace ebomhost {
namespace {

// The subcommands, in the order of `ebom --help`.
using AddCommand = void (*)(CLI::App&, CommandRun&);
constexpr AddCommand kCommands[] = {
    AddShowCommand,    AddJsonCommand, AddDotCommand, AddCheckCommand, AddConvertCommand, AddBenchCommand,
    AddPackCommand,    AddReportCommand, AddHtmlCommand, AddBomCommand, AddWhereUsedCommand, AddDiffCommand,
};

// CLI11 may put more than one line into a message; stderr gets one.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  // "--jobs: must be at least 1" (NumberLimit) reads as a sentence without the colon.
  const std::size_t rule = text.find(": must be ");
  if (rule != std::string::npos) text.erase(rule, 1);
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

CommandResult GuardedResult(const std::function<CommandResult()>& command) {
  try {
    CommandResult result = command();
    result.code = FinishOutput(result.code);
    return result;
  } catch (const HostFailure& failure) {
    std::cout.flush();
    ErrorStream::WriteLine(std::string("ebom: ") + failure.what());
    return failure.Code();
  } catch (const TORVEBOMRoadError& failure) {
    std::cout.flush();
    ErrorStream::WriteLine(std::string("ebom: ") + failure.what());
    return ExitCode::kUsageOrInput;
  } catch (const std::bad_alloc&) {
    ErrorStream::WriteLine("ebom: out of memory");
    return ExitCode::kUsageOrInput;
  }
}

int Guarded(const std::function<CommandResult()>& command) { return static_cast<int>(GuardedResult(command).code); }

int RunCommandLine(int argc, char** argv) {
  CommandRun run(argc, argv);
  CLI::App app("ebom: read, check and translate E-BOM XML files (engineering bills of materials).", "ebom");
  app.set_version_flag("--version", "ebom 1.0.1");
  app.require_subcommand(1);
  app.footer("More in man ebom; ebom check --list-codes says what each finding code means.");
  for (AddCommand add : kCommands) add(app, run);

  // CLI11 would only say that a subcommand is required.
  if (argc > 1 && argv[1][0] != '-') {
    const std::vector<CLI::App*> commands = app.get_subcommands([](CLI::App*) { return true; });
    if (std::none_of(commands.begin(), commands.end(), [&](CLI::App* c) { return c->get_name() == argv[1]; })) {
      ErrorStream::WriteLine(std::string("ebom: unknown subcommand \"") + argv[1] + "\" (see ebom --help)");
      return static_cast<int>(ExitCode::kUsageOrInput);
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    ErrorStream::WriteLine("ebom: " + OneLine(error.what()) + " (see ebom --help)");
    return static_cast<int>(ExitCode::kUsageOrInput);
  }
  return run.Execute();
}

}  // namespace ebomhost
