#include "host/commands/ConvertCommand.h"

#include <memory>

#include <CLI/CLI.hpp>

#include "host/Converter.h"
#include "host/commands/CommandRun.h"

namespace ebomhost {
namespace {
struct ConvertOptions {
  CommonOptions common;
  std::string input;
  std::string output;
};
}  // namespace

void AddConvertCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* convert =
      app.add_subcommand("convert", "Translate IN into OUT through the library's documents and plug-ins");
  convert->add_option("IN", options->input, "E-BOM (.xml) or STEP (.stp, .step) file to read")->required();
  convert->add_option("OUT", options->output, "E-BOM (.xml) or STEP (.stp, .step) file to write (never the input)")
      ->required();
  convert->add_flag("--keep-paths", options->common.host.keepPaths,
                    "Write relative FilePaths as they stand, not rebased to OUT's folder");
  convert->add_option("--to", options->common.host.outputFormat,
                      "OUT's format: step or xml (default: from OUT's extension)");
  convert->add_option("--schema", options->common.host.stepSchema, "The STEP schema written: AP242 (default) or AP214")
      ->check(CLI::IsMember({"AP242", "AP214"}, CLI::ignore_case));
  CommandRun::AddCommonOptions(*convert, options->common);
  convert->callback([&run, options] {
    run.ChooseWhole(options->common, [options](HostMessageSink&) {
      Converter::Convert(options->input, options->output, options->common.host);
      return CommandResult();
    });
  });
}

}  // namespace ebomhost
