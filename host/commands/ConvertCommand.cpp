/*
 * Registers the `convert` subcommand and passes its parsed options to Converter in a single call.
 * CLI11 writes the values into a shared options object, and the callback only chooses the run, so
 * the translation starts after the whole command line has been accepted. It is chosen as a whole
 * command, hence without the batch options.
 */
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
  // Shared because CLI11 keeps references into this object and the chosen run reads it after this
  // function has returned.
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* convert =
      app.add_subcommand("convert", "Translate IN into OUT through the library's documents and plug-ins");
  convert->add_option("IN", options->input, "E-BOM (.xml) or STEP (.stp, .step) file to read")->required();
  convert->add_option("OUT", options->output,
                      "File to write (never the input): .xml, .stp/.step, or .gltf/.glb for a scene")
      ->required();
  // This and the format options below land directly in `host`. Understand later sets only the
  // missing rule, the verbosity and the unit, so these values survive it.
  convert->add_flag("--keep-paths", options->common.host.keepPaths,
                    "Write relative FilePaths as they stand, not rebased to OUT's folder");
  convert->add_option("--to", options->common.host.to, "Format of OUT when its name does not say it")
      ->check(CLI::IsMember({"xml", "step", "gltf", "glb"}));
  // Case is ignored when matching, and CLI11 stores the listed spelling: `ap214` arrives as
  // `AP214`.
  convert->add_option("--schema", options->common.host.stepSchema, "STEP: the schema written, AP242 (default) or AP214")
      ->check(CLI::IsMember({"AP242", "AP214"}, CLI::ignore_case));
  convert->add_option("--up", options->common.host.up, "glTF: the up axis of the structure (z turns it to glTF's y)")
      ->check(CLI::IsMember({'z', 'y'}));
  convert->add_flag("--keep-suppressed", options->common.host.keepSuppressed, "glTF: write suppressed instances too");
  // Zero is accepted, a negative depth is refused while parsing.
  convert->add_option("--flatten-below", options->common.host.flattenBelow,
                      "glTF: instances deeper than depth N become children of their ancestor at depth N")
      ->check(CLI::NonNegativeNumber);
  CommandRun::AddCommonOptions(*convert, options->common);
  convert->callback([&run, options] {
    // The sink goes unused here, but ChooseWhole still opens the session that routes the library's
    // messages. The result is kOk with no summary unless Convert throws.
    run.ChooseWhole(options->common, [options](HostMessageSink&) {
      Converter::Convert(options->input, options->output, options->common.host);
      return CommandResult();
    });
  });
}

}  // namespace ebomhost
